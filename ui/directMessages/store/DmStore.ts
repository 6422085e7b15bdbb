import { create } from 'zustand';
import type { DmChannel, DmMember, Message } from '@kavrim/contract';
import { mergeMessages } from '../../messaging';

/** The DM side of the message store: conversations, their loaded messages and unread counts. */
export interface DmState {
  dmChannels: DmChannel[];
  /** Oldest first. */
  dmMessages: Record<string, Message[]>;
  /** Older messages exist; absent counts as true. */
  dmHasMore: Record<string, boolean>;
  dmCursors: Record<string, string | null>;
  activeDmChannelId: string | null;
  dmUnreadCounts: Record<string, number>;
  /** The list answered by the service: replaces the list and takes its unread counts. */
  setDmChannels(channels: DmChannel[]): void;
  /** At the front unless its id is present. */
  addDmChannel(channel: DmChannel): void;
  updateDmChannel(id: string, fields: Partial<DmChannel>): void;
  appendDmMember(id: string, member: DmMember): void;
  setActiveDmChannel(id: string | null): void;
  setDmMessages(id: string, messages: Message[], cursor: string | null, hasMore: boolean): void;
  prependDmMessages(id: string, messages: Message[], cursor: string | null, hasMore: boolean): void;
  /** Merged in order; an id already held changes nothing. */
  addDmMessage(id: string, message: Message): void;
  addDmMessages(id: string, messages: Message[]): void;
  updateDmMessage(id: string, messageId: string, fields: Partial<Message>): void;
  removeDmMessage(id: string, messageId: string): void;
  incrementDmUnread(id: string): void;
  clearDmUnread(id: string): void;
  reset(): void;
}

const empty = {
  dmChannels: [] as DmChannel[],
  dmMessages: {} as Record<string, Message[]>,
  dmHasMore: {} as Record<string, boolean>,
  dmCursors: {} as Record<string, string | null>,
  activeDmChannelId: null as string | null,
  dmUnreadCounts: {} as Record<string, number>,
};

export const useDmStore = create<DmState>()((set) => ({
  ...empty,
  setDmChannels: (channels) =>
    set((s) => {
      const counts: Record<string, number> = {};
      for (const c of channels) {
        if (c.id !== s.activeDmChannelId && c.unreadCount > 0) counts[c.id] = c.unreadCount;
      }
      return { dmChannels: channels, dmUnreadCounts: counts };
    }),
  addDmChannel: (channel) =>
    set((s) => (s.dmChannels.some((c) => c.id === channel.id) ? s : { dmChannels: [channel, ...s.dmChannels] })),
  updateDmChannel: (id, fields) =>
    set((s) => ({ dmChannels: s.dmChannels.map((c) => (c.id === id ? { ...c, ...fields } : c)) })),
  appendDmMember: (id, member) =>
    set((s) => ({
      dmChannels: s.dmChannels.map((c) =>
        c.id === id && !c.members.some((m) => m.userId === member.userId)
          ? { ...c, members: [...c.members, member] }
          : c,
      ),
    })),
  setActiveDmChannel: (id) => set({ activeDmChannelId: id }),
  setDmMessages: (id, messages, cursor, hasMore) =>
    set((s) => ({
      dmMessages: { ...s.dmMessages, [id]: messages },
      dmCursors: { ...s.dmCursors, [id]: cursor },
      dmHasMore: { ...s.dmHasMore, [id]: hasMore },
    })),
  prependDmMessages: (id, messages, cursor, hasMore) =>
    set((s) => ({
      dmMessages: { ...s.dmMessages, [id]: mergeMessages(s.dmMessages[id] ?? [], messages) },
      dmCursors: { ...s.dmCursors, [id]: cursor },
      dmHasMore: { ...s.dmHasMore, [id]: hasMore },
    })),
  addDmMessage: (id, message) =>
    set((s) => {
      const held = s.dmMessages[id] ?? [];
      const merged = mergeMessages(held, [message]);
      return merged === held ? s : { dmMessages: { ...s.dmMessages, [id]: merged } };
    }),
  addDmMessages: (id, messages) =>
    set((s) => {
      const held = s.dmMessages[id] ?? [];
      const merged = mergeMessages(held, messages);
      return merged === held ? s : { dmMessages: { ...s.dmMessages, [id]: merged } };
    }),
  updateDmMessage: (id, messageId, fields) =>
    set((s) => {
      const held = s.dmMessages[id];
      if (!held?.some((m) => m.id === messageId)) return s;
      return { dmMessages: { ...s.dmMessages, [id]: held.map((m) => (m.id === messageId ? { ...m, ...fields } : m)) } };
    }),
  removeDmMessage: (id, messageId) =>
    set((s) => {
      const held = s.dmMessages[id];
      if (!held?.some((m) => m.id === messageId)) return s;
      return { dmMessages: { ...s.dmMessages, [id]: held.filter((m) => m.id !== messageId) } };
    }),
  incrementDmUnread: (id) =>
    set((s) => ({ dmUnreadCounts: { ...s.dmUnreadCounts, [id]: (s.dmUnreadCounts[id] ?? 0) + 1 } })),
  clearDmUnread: (id) =>
    set((s) => {
      if (!(id in s.dmUnreadCounts)) return s;
      const next = { ...s.dmUnreadCounts };
      delete next[id];
      return { dmUnreadCounts: next };
    }),
  reset: () => set({ ...empty }),
}));
