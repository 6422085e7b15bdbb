import './directMessages.css';
import { useMemo } from 'react';
import { useAuthStore } from '../core/auth';
import { realtimeGateway } from '../core/realtime';
import { defineSubsystem, type ShellSelection, type UnreadConversation } from '../core/subsystem';
import { registerCommunityPeers, resolveMediaUrl, useServerStore } from '../communities';
import { errorMessageOf } from '../core/api';
import { toast } from '../core/toast';
import { listTitleOf, othersOf } from './model/conversations';
import { dmRuntime } from './runtime';
import { useDmStore } from './store/DmStore';
import { ConversationList } from './views/ConversationList';
import { ConversationView } from './views/ConversationView';

/** What the shell shows as selected: the active server, else the open conversation. */
function useSelection(): ShellSelection {
  const activeServerId = useServerStore((s) => s.activeServerId);
  const activeConversationId = useDmStore((s) => s.activeDmChannelId);
  const memberCount = useDmStore((s) => s.dmChannels.find((c) => c.id === s.activeDmChannelId)?.members.length ?? 0);
  return useMemo(
    () => ({
      activeServerId,
      activeConversationId,
      activeConversationMemberCount: activeConversationId ? memberCount : 0,
      viewingConnectedVoiceRoom: false,
    }),
    [activeServerId, activeConversationId, memberCount],
  );
}

/** The rail's shortcuts: conversations with unread messages, in list order. */
function useUnreadConversations(): UnreadConversation[] {
  const channels = useDmStore((s) => s.dmChannels);
  const unread = useDmStore((s) => s.dmUnreadCounts);
  const userId = useAuthStore((s) => s.user?.id ?? null);
  return useMemo(
    () =>
      channels
        .filter((c) => (unread[c.id] ?? 0) > 0)
        .map((c) => {
          const first = othersOf(c, userId)[0];
          return {
            id: c.id,
            avatarUrl: resolveMediaUrl(first?.avatarUrl),
            name: listTitleOf(c, userId),
            lastMessage: c.lastMessage?.content ?? null,
          };
        }),
    [channels, unread, userId],
  );
}

let stopCatchingUp: (() => void) | null = null;

/** Any surface's "Send Message": leaves the server view for the conversation with that user. */
async function messageUser(userId: string, text?: string): Promise<void> {
  try {
    useServerStore.getState().setActiveServer(null);
    await dmRuntime.messageUser(userId, text);
  } catch (err) {
    toast.error(errorMessageOf(err));
  }
}

/**
 * Direct conversations: the list, the open conversation with its bubbles, group creation and
 * member adding, unread counts (also on the rail), and catching up after every reconnection.
 */
export const directMessagesSubsystem = defineSubsystem({
  name: 'directMessages',
  slots: {
    useSelection,
    useUnreadConversations,
    actions: {
      clearActiveConversation: () => dmRuntime.open(null),
      openConversation: (id: string) => dmRuntime.open(id),
    },
    ConversationList,
    ConversationView,
  },
  realtime: dmRuntime.events,
  resubscription: { activeDmChannelId: () => useDmStore.getState().activeDmChannelId },
  onSignedIn: () => {
    registerCommunityPeers({ messageUser });
    stopCatchingUp?.();
    stopCatchingUp = realtimeGateway.addConnectListener(() => void dmRuntime.catchUp());
  },
  onSignedOut: () => {
    stopCatchingUp?.();
    stopCatchingUp = null;
    useDmStore.getState().reset();
  },
  testStores: { dms: useDmStore },
});
