// The shell's frames whose contents belong to subsystems: types only, so that subsystems can fill
// them without importing the shell.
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
}

/** Outcome of the start-up update check as the splash needs it. */
export type StartupUpdate =
  { kind: 'none' } | { kind: 'available'; downloadAndInstall(onProgress: (percent: number) => void): Promise<void> };

/**
 * Where subsystems plug into the shell. Every slot has an empty default so the shell runs on its
 * own; a subsystem names the parts it fills in its descriptor (`slots`), and the assembly in
 * `ui/shell/plugins.ts` merges them.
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

/** The slots one subsystem fills; `actions` merge one by one. */
export type ShellSlotParts = Partial<Omit<ShellSlots, 'actions'>> & { actions?: Partial<ShellActions> };
