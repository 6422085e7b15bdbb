import type { ComponentType } from 'react';

/** A server as the navigation rail draws it. */
export interface RailServer {
  id: string;
  name: string;
  iconUrl: string | null;
  memberCount: number;
  unreadCount: number;
}

/** A direct conversation with unread messages, as a rail shortcut shows it. */
export interface UnreadConversation {
  id: string;
  /** The other member's avatar; null shows "?". */
  avatarUrl: string | null;
  name: string;
  lastMessage: string | null;
}

/** What the shell needs to know about the current selection. */
export interface ShellSelection {
  activeServerId: string | null;
  activeConversationId: string | null;
  /** Members of the active conversation; 0 without one. */
  activeConversationMemberCount: number;
  /** True while the user is looking at the voice room they are connected to (the voice bar shows it). */
  viewingConnectedVoiceRoom: boolean;
}

export interface ShellActions {
  selectServer(serverId: string): void;
  clearActiveServer(): void;
  clearActiveConversation(): void;
  openConversation(conversationId: string): void;
  openCreateServer(): void;
  /** Asks the update store for an update check (inside the host only). */
  checkForUpdate(): void;
  /** After signing in: the subscription store loads the user's plan. */
  loadPlan(): void;
}

/** Outcome of the start-up update check as the splash needs it. */
export type StartupUpdate =
  { kind: 'none' } | { kind: 'available'; downloadAndInstall(onProgress: (percent: number) => void): Promise<void> };

/**
 * Where later subsystems plug into the shell. Every slot has an empty default so the shell runs on
 * its own; a subsystem registers its parts once at start (see `ui/shell/plugins.ts`).
 */
export interface ShellSlots {
  useRailServers(): RailServer[];
  useUnreadConversations(): UnreadConversation[];
  useSelection(): ShellSelection;
  actions: ShellActions;
  /** Inside the host: checks for a start-up update; null means none is offered. */
  startupUpdate(): Promise<StartupUpdate>;
  relaunch(): Promise<void>;
  SessionSideEffects: ComponentType;
  DeepLinkHandler: ComponentType;
  UpdateDialog: ComponentType;
  NotificationBell: ComponentType;
  ServerView: ComponentType;
  ConversationList: ComponentType;
  ConversationView: ComponentType;
  HomeView: ComponentType;
  VoiceBar: ComponentType;
  MemberList: ComponentType;
  ProfilePanel: ComponentType;
  ActiveNowPanel: ComponentType;
  UserPanel: ComponentType;
  Composer: ComponentType;
  VoiceControls: ComponentType;
  ThemeBackdrop: ComponentType;
  /** Runs while the main layout is mounted (server list loader, idle watcher, game poller, voice keys). */
  MainLayoutServices: ComponentType;
  GlobalOverlays: ComponentType;
}

const Empty: ComponentType = () => null;
const NO_SERVERS: RailServer[] = [];
const NO_CONVERSATIONS: UnreadConversation[] = [];
const NO_SELECTION: ShellSelection = {
  activeServerId: null,
  activeConversationId: null,
  activeConversationMemberCount: 0,
  viewingConnectedVoiceRoom: false,
};
const noop = () => undefined;

function defaults(): ShellSlots {
  return {
    useRailServers: () => NO_SERVERS,
    useUnreadConversations: () => NO_CONVERSATIONS,
    useSelection: () => NO_SELECTION,
    actions: {
      selectServer: noop,
      clearActiveServer: noop,
      clearActiveConversation: noop,
      openConversation: noop,
      openCreateServer: noop,
      checkForUpdate: noop,
      loadPlan: noop,
    },
    startupUpdate: async () => ({ kind: 'none' }),
    relaunch: async () => undefined,
    SessionSideEffects: Empty,
    DeepLinkHandler: Empty,
    UpdateDialog: Empty,
    NotificationBell: Empty,
    ServerView: Empty,
    ConversationList: Empty,
    ConversationView: Empty,
    HomeView: Empty,
    VoiceBar: Empty,
    MemberList: Empty,
    ProfilePanel: Empty,
    ActiveNowPanel: Empty,
    UserPanel: Empty,
    Composer: Empty,
    VoiceControls: Empty,
    ThemeBackdrop: Empty,
    MainLayoutServices: Empty,
    GlobalOverlays: Empty,
  };
}

let current: ShellSlots = defaults();

export function shellSlots(): ShellSlots {
  return current;
}

/** Plugs parts in; call before the first render. `actions` merge one by one. */
export function registerShellSlots(parts: Partial<Omit<ShellSlots, 'actions'>> & { actions?: Partial<ShellActions> }) {
  const { actions, ...rest } = parts;
  current = { ...current, ...rest, actions: { ...current.actions, ...actions } };
}

/** Back to the empty defaults (tests). */
export function resetShellSlots(): void {
  current = defaults();
}
