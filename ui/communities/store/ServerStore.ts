import { create } from 'zustand';
import { useLayoutStore } from '../../core/layout';
import { applyPlacements } from '../model/layoutEdit';
import type { Category, Channel, ChannelPlacement, MemberUser, Server, ServerMember, UserStatus } from '../types';

type Cache<T> = Record<string, T[]>;

export interface ServerState {
  servers: Server[];
  activeServerId: string | null;
  channels: Channel[];
  channelsLoading: boolean;
  activeChannelId: string | null;
  members: ServerMember[];
  categories: Category[];
  unreadCounts: Record<string, number>;
  serverUnreadCounts: Record<string, number>;
  voiceChannelParticipants: Record<string, string[]>;
  showMemberList: boolean;
  expandedChatMode: boolean;
  channelsCache: Cache<Channel>;
  membersCache: Cache<ServerMember>;
  categoriesCache: Cache<Category>;
}

export interface ServerActions {
  setServers(servers: Server[]): void;
  addServer(server: Server): void;
  updateServer(serverId: string, fields: Partial<Server>): void;
  removeServer(serverId: string): void;
  setActiveServer(serverId: string | null): void;
  setChannels(channels: Channel[]): void;
  setActiveChannel(channelId: string | null): void;
  setMembers(members: ServerMember[]): void;
  setCategories(categories: Category[]): void;
  /** Answers of loads for a server that is no longer active go to its cache, never to the active lists. */
  setChannelsFor(serverId: string, channels: Channel[]): void;
  setMembersFor(serverId: string, members: ServerMember[]): void;
  setCategoriesFor(serverId: string, categories: Category[]): void;
  incrementUnread(channelId: string, serverId?: string): void;
  clearUnread(channelId: string): void;
  clearServerUnread(serverId: string): void;
  toggleMemberList(): void;
  setExpandedChatMode(expanded: boolean): void;
  updateMemberStatus(userId: string, status: UserStatus): void;
  updateMemberActivity(userId: string, activity: string | null, details: string | null): void;
  updateMemberDecorations(userId: string, decorations: Record<string, unknown>): void;
  removeMember(userId: string): void;
  setVoiceParticipants(channelId: string, userIds: string[]): void;
  setServerVoiceParticipants(rosters: Record<string, string[]>): void;
  addChannel(channel: Channel): void;
  updateChannel(channelId: string, fields: Partial<Channel>): void;
  removeChannel(channelId: string): void;
  reorderChannelsLocal(updates: readonly ChannelPlacement[]): void;
  addCategory(category: Category): void;
  updateCategory(categoryId: string, fields: Partial<Category>): void;
  removeCategory(categoryId: string): void;
  reorderCategoriesLocal(positions: readonly { id: string; position: number }[]): void;
  /** Applies a change to a server's cached channel list; nothing when no cache exists. */
  updateChannelsCache(serverId: string, change: (channels: Channel[]) => Channel[]): void;
  updateCategoriesCache(serverId: string, change: (categories: Category[]) => Category[]): void;
  /** Applies a change to a server's member list: the active one, else its cache when one exists. */
  updateMembersOf(serverId: string, change: (members: ServerMember[]) => ServerMember[]): void;
  /** Back to the empty store (sign-out). */
  reset(): void;
}

export type ServerStore = ServerState & ServerActions;

export function initialServerState(): ServerState {
  return {
    servers: [],
    activeServerId: null,
    channels: [],
    channelsLoading: false,
    activeChannelId: null,
    members: [],
    categories: [],
    unreadCounts: {},
    serverUnreadCounts: {},
    voiceChannelParticipants: {},
    showMemberList: true,
    expandedChatMode: false,
    channelsCache: {},
    membersCache: {},
    categoriesCache: {},
  };
}

function without<T>(map: Record<string, T>, key: string): Record<string, T> {
  if (!(key in map)) return map;
  const { [key]: _dropped, ...rest } = map;
  return rest;
}

const mergeById = <T extends { id: string }>(list: T[], id: string, fields: Partial<T>): T[] =>
  list.map((item) => (item.id === id ? { ...item, ...fields } : item));

export const appendUnlessPresent = <T extends { id: string }>(list: T[], item: T): T[] =>
  list.some((x) => x.id === item.id) ? list : [...list, item];

export const uncategorise = (channels: Channel[], categoryId: string): Channel[] =>
  channels.map((c) => (c.categoryId === categoryId ? { ...c, categoryId: null, category: null } : c));

function mapMemberUser(members: ServerMember[], userId: string, change: (user: MemberUser) => MemberUser) {
  return members.some((m) => m.userId === userId && m.user)
    ? members.map((m) => (m.userId === userId && m.user ? { ...m, user: change(m.user) } : m))
    : members;
}

export const useServerStore = create<ServerStore>()((set, get) => {
  /** Changes one user's record in the active member list and in every cached one. */
  const changeMemberUser = (userId: string, change: (user: MemberUser) => MemberUser) =>
    set((s) => ({
      members: mapMemberUser(s.members, userId, change),
      membersCache: Object.fromEntries(
        Object.entries(s.membersCache).map(([id, list]) => [id, mapMemberUser(list, userId, change)]),
      ),
    }));

  const activeCache = <K extends 'channelsCache' | 'membersCache' | 'categoriesCache'>(
    key: K,
    list: ServerState[K][string],
  ): Partial<ServerState> => {
    const id = get().activeServerId;
    return id ? { [key]: { ...get()[key], [id]: list } } : {};
  };

  return {
    ...initialServerState(),
    setServers: (servers) => set({ servers: [...servers] }),
    addServer: (server) => set((s) => ({ servers: appendUnlessPresent(s.servers, server) })),
    updateServer: (serverId, fields) => set((s) => ({ servers: mergeById(s.servers, serverId, fields) })),
    removeServer: (serverId) =>
      set((s) => ({
        servers: s.servers.filter((x) => x.id !== serverId),
        channelsCache: without(s.channelsCache, serverId),
        membersCache: without(s.membersCache, serverId),
        categoriesCache: without(s.categoriesCache, serverId),
        serverUnreadCounts: without(s.serverUnreadCounts, serverId),
        ...(s.activeServerId === serverId
          ? {
              activeServerId: null,
              activeChannelId: null,
              expandedChatMode: false,
              channels: [],
              members: [],
              categories: [],
            }
          : {}),
      })),
    setActiveServer: (serverId) => {
      const s = get();
      if (serverId === s.activeServerId) {
        set({ activeChannelId: null, expandedChatMode: false });
        return;
      }
      const caches = s.activeServerId
        ? {
            channelsCache: { ...s.channelsCache, [s.activeServerId]: s.channels },
            membersCache: { ...s.membersCache, [s.activeServerId]: s.members },
            categoriesCache: { ...s.categoriesCache, [s.activeServerId]: s.categories },
          }
        : { channelsCache: s.channelsCache, membersCache: s.membersCache, categoriesCache: s.categoriesCache };
      const channels = serverId ? (caches.channelsCache[serverId] ?? []) : [];
      set({
        ...caches,
        activeServerId: serverId,
        channels,
        members: serverId ? (caches.membersCache[serverId] ?? []) : [],
        categories: serverId ? (caches.categoriesCache[serverId] ?? []) : [],
        voiceChannelParticipants: {},
        activeChannelId: null,
        expandedChatMode: false,
        channelsLoading: serverId !== null && channels.length === 0,
      });
    },
    setChannels: (channels) =>
      set({ channels: [...channels], channelsLoading: false, ...activeCache('channelsCache', channels) }),
    setActiveChannel: (channelId) =>
      set((s) => ({
        activeChannelId: channelId,
        unreadCounts: channelId ? without(s.unreadCounts, channelId) : s.unreadCounts,
      })),
    setMembers: (members) => set({ members: [...members], ...activeCache('membersCache', members) }),
    setCategories: (categories) => set({ categories: [...categories], ...activeCache('categoriesCache', categories) }),
    setChannelsFor: (serverId, channels) => {
      if (get().activeServerId === serverId) get().setChannels(channels);
      else set((s) => ({ channelsCache: { ...s.channelsCache, [serverId]: [...channels] } }));
    },
    setMembersFor: (serverId, members) => {
      if (get().activeServerId === serverId) get().setMembers(members);
      else set((s) => ({ membersCache: { ...s.membersCache, [serverId]: [...members] } }));
    },
    setCategoriesFor: (serverId, categories) => {
      if (get().activeServerId === serverId) get().setCategories(categories);
      else set((s) => ({ categoriesCache: { ...s.categoriesCache, [serverId]: [...categories] } }));
    },
    incrementUnread: (channelId, serverId) =>
      set((s) => ({
        unreadCounts: { ...s.unreadCounts, [channelId]: (s.unreadCounts[channelId] ?? 0) + 1 },
        ...(serverId
          ? { serverUnreadCounts: { ...s.serverUnreadCounts, [serverId]: (s.serverUnreadCounts[serverId] ?? 0) + 1 } }
          : {}),
      })),
    clearUnread: (channelId) => set((s) => ({ unreadCounts: without(s.unreadCounts, channelId) })),
    clearServerUnread: (serverId) => set((s) => ({ serverUnreadCounts: without(s.serverUnreadCounts, serverId) })),
    toggleMemberList: () => {
      set((s) => ({ showMemberList: !s.showMemberList }));
      // The shell's right panel reads the layout store; both change together.
      useLayoutStore.getState().toggleMemberList();
    },
    setExpandedChatMode: (expandedChatMode) => set({ expandedChatMode }),
    updateMemberStatus: (userId, status) => changeMemberUser(userId, (u) => ({ ...u, status })),
    updateMemberActivity: (userId, activity, details) =>
      changeMemberUser(userId, (u) => ({ ...u, currentActivity: activity, currentActivityDetails: details })),
    updateMemberDecorations: (userId, decorations) => changeMemberUser(userId, (u) => ({ ...u, ...decorations })),
    removeMember: (userId) => {
      const members = get().members.filter((m) => m.userId !== userId);
      set({ members, ...activeCache('membersCache', members) });
    },
    setVoiceParticipants: (channelId, userIds) =>
      set((s) => ({ voiceChannelParticipants: { ...s.voiceChannelParticipants, [channelId]: [...userIds] } })),
    setServerVoiceParticipants: (rosters) => set({ voiceChannelParticipants: { ...rosters } }),
    addChannel: (channel) => {
      const channels = appendUnlessPresent(get().channels, channel);
      if (channels !== get().channels) set({ channels, ...activeCache('channelsCache', channels) });
    },
    updateChannel: (channelId, fields) => {
      const channels = mergeById(get().channels, channelId, fields);
      set({ channels, ...activeCache('channelsCache', channels) });
    },
    removeChannel: (channelId) => {
      const channels = get().channels.filter((c) => c.id !== channelId);
      set((s) => ({
        channels,
        ...activeCache('channelsCache', channels),
        unreadCounts: without(s.unreadCounts, channelId),
        ...(s.activeChannelId === channelId ? { activeChannelId: null, expandedChatMode: false } : {}),
      }));
    },
    reorderChannelsLocal: (updates) => {
      const channels = applyPlacements(get().channels, updates);
      set({ channels, ...activeCache('channelsCache', channels) });
    },
    addCategory: (category) => {
      const categories = appendUnlessPresent(get().categories, category);
      if (categories !== get().categories) set({ categories, ...activeCache('categoriesCache', categories) });
    },
    updateCategory: (categoryId, fields) => {
      const categories = mergeById(get().categories, categoryId, fields);
      set({ categories, ...activeCache('categoriesCache', categories) });
    },
    removeCategory: (categoryId) => {
      const categories = get().categories.filter((c) => c.id !== categoryId);
      const channels = uncategorise(get().channels, categoryId);
      set({
        categories,
        channels,
        ...activeCache('categoriesCache', categories),
        ...activeCache('channelsCache', channels),
      });
    },
    reorderCategoriesLocal: (positions) => {
      const byId = new Map(positions.map((p) => [p.id, p.position]));
      const categories = get().categories.map((c) => (byId.has(c.id) ? { ...c, position: byId.get(c.id)! } : c));
      set({ categories, ...activeCache('categoriesCache', categories) });
    },
    updateChannelsCache: (serverId, change) =>
      set((s) => {
        const cached = s.channelsCache[serverId];
        return cached ? { channelsCache: { ...s.channelsCache, [serverId]: change(cached) } } : {};
      }),
    updateCategoriesCache: (serverId, change) =>
      set((s) => {
        const cached = s.categoriesCache[serverId];
        return cached ? { categoriesCache: { ...s.categoriesCache, [serverId]: change(cached) } } : {};
      }),
    updateMembersOf: (serverId, change) =>
      set((s) => {
        if (s.activeServerId === serverId) {
          const members = change(s.members);
          return { members, membersCache: { ...s.membersCache, [serverId]: members } };
        }
        const cached = s.membersCache[serverId];
        return cached ? { membersCache: { ...s.membersCache, [serverId]: change(cached) } } : {};
      }),
    reset: () => set(initialServerState()),
  };
});
