import type { ComponentType } from 'react';
import type {
  RailServer,
  ShellActions,
  ShellSelection,
  ShellSlotParts,
  ShellSlots,
  UnreadConversation,
} from '../core/subsystem';

export type {
  RailServer,
  ShellActions,
  ShellSelection,
  ShellSlotParts,
  ShellSlots,
  StartupUpdate,
  UnreadConversation,
} from '../core/subsystem';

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
  const actions: ShellActions = {
    selectServer: noop,
    clearActiveServer: noop,
    clearActiveConversation: noop,
    openConversation: noop,
    openCreateServer: noop,
    checkForUpdate: noop,
  };
  return {
    useRailServers: () => NO_SERVERS,
    useUnreadConversations: () => NO_CONVERSATIONS,
    useSelection: () => NO_SELECTION,
    actions,
    startupUpdate: async () => ({ kind: 'none' }),
    relaunch: async () => undefined,
    SessionSideEffects: Empty,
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

/** The shell's frames as filled now; a slot no subsystem fills renders nothing. */
export function shellSlots(): ShellSlots {
  return current;
}

/**
 * Fills slots over the empty defaults; `actions` merge one by one. The assembly calls it once with
 * the merged parts of every subsystem before the first render (tests call it with their own).
 */
export function fillShellSlots(parts: ShellSlotParts): void {
  const { actions, ...rest } = parts;
  current = { ...current, ...rest, actions: { ...current.actions, ...actions } };
}

/** Back to the empty defaults (tests). */
export function resetShellSlots(): void {
  current = defaults();
}
