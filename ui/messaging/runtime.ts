// The messaging subsystem wired to the page: the channel operations on the real service and
// gateway, the typing and slow-mode timers, and the follow-up of the active channel.
import { storageApi } from '../core/api';
import { useAuthStore } from '../core/auth';
import { realtimeGateway } from '../core/realtime';
import { useServerStore, type Channel, type CommunityPeers } from '../communities';
import { messagesApi } from './api/messagesApi';
import { messageEventHandlers } from './realtime/messageEvents';
import { ackWithin, createChannelMessages } from './store/channelMessages';
import { useChatTargetStore, type ChatTarget } from './store/ChatTargetStore';
import { useMessageStore } from './store/MessageStore';
import { createSlowModeCountdown } from './store/slowMode';
import { createTypingReporter } from './store/typing';
import type { Message } from './types';

export const channelMessages = createChannelMessages({
  api: messagesApi,
  rooms: {
    join: (channelId, holder) => realtimeGateway.joinChannel(channelId, holder),
    leave: (channelId, holder) => realtimeGateway.leaveChannel(channelId, holder),
    held: () => realtimeGateway.heldChannelIds(),
    rejoin: (channelId) => ackWithin((ack) => realtimeGateway.emit('channel:join', { channelId }, () => ack())),
  },
  currentUserId: () => useAuthStore.getState().user?.id ?? null,
  clearUnread: (channelId) => useServerStore.getState().clearUnread(channelId),
});

export const typingReporter = createTypingReporter({
  start: (channelId) => realtimeGateway.sendTyping(channelId),
  stop: (channelId) => realtimeGateway.stopTyping(channelId),
});

export const slowModeCountdown = createSlowModeCountdown((seconds) =>
  useMessageStore.getState().setSlowModeCooldown(seconds),
);

function serverOfChannel(channelId: string): string | undefined {
  const s = useServerStore.getState();
  const active = s.channels.find((c) => c.id === channelId);
  if (active) return active.serverId;
  for (const [serverId, channels] of Object.entries(s.channelsCache)) {
    if (channels.some((c) => c.id === channelId)) return serverId;
  }
  return undefined;
}

export const messageEvents = messageEventHandlers({
  onUnseen: (channelId, authorId) => {
    if (channelId === channelMessages.openChannelId) return;
    if (authorId === useAuthStore.getState().user?.id) return;
    useServerStore.getState().incrementUnread(channelId, serverOfChannel(channelId));
  },
  startSlowMode: (seconds) => slowModeCountdown.start(seconds),
});

/** Text and announcement channels hold messages; voice, video and board channels do not. */
export function holdsMessages(channel: Pick<Channel, 'type'>): boolean {
  return channel.type === 'TEXT' || channel.type === 'ANNOUNCEMENT';
}

/** The composer's target for a server channel: sends, uploads and typing of that channel. */
export function channelChatTarget(channel: Pick<Channel, 'id' | 'serverId' | 'name'>): ChatTarget {
  return {
    channelId: channel.id,
    serverId: channel.serverId,
    placeholder: channel.name,
    onSend: async (text: string, attachments?: Message['attachments'], replyToId?: string) => {
      typingReporter.stop();
      await channelMessages.send(channel.id, text, attachments, replyToId);
    },
    onUploadFile: (file: File, onProgress: (percent: number) => void) => storageApi.upload(file, onProgress),
    onTyping: () => typingReporter.handleTyping(channel.id),
  };
}

/** Opens whatever channel the server store makes active and points the composer at it. */
function followActiveChannel(): () => void {
  let shown: { id: string | null; name: string | null } = { id: null, name: null };
  const apply = () => {
    const s = useServerStore.getState();
    const channel = s.activeChannelId ? s.channels.find((c) => c.id === s.activeChannelId) : undefined;
    const id = channel && holdsMessages(channel) ? channel.id : null;
    if (id === shown.id && (channel?.name ?? null) === shown.name) return;
    if (id !== shown.id) {
      typingReporter.stop();
      void channelMessages.open(id);
    }
    shown = { id, name: channel?.name ?? null };
    useChatTargetStore.getState().setTarget(id && channel ? channelChatTarget(channel) : null);
  };
  apply();
  return useServerStore.subscribe(apply);
}

/** The dashboard's side of the store: its prefetch fills it, its cards follow it. */
export const channelMessageFeed: NonNullable<CommunityPeers['channelMessages']> = {
  hasMessages: (channelId) => Boolean(useMessageStore.getState().loaded[channelId]),
  storeLatest: (channelId, page) =>
    useMessageStore.getState().applyFirstPage(channelId, page.messages as Message[], page.nextCursor, page.hasMore),
  follow: (listener) => {
    const pageOf = (s: ReturnType<typeof useMessageStore.getState>, id: string) => ({
      messages: s.messages[id] ?? [],
      nextCursor: s.cursors[id] ?? null,
      hasMore: s.hasMore[id] ?? true,
    });
    const now = useMessageStore.getState();
    for (const id of Object.keys(now.messages)) listener(id, pageOf(now, id));
    return useMessageStore.subscribe((s, prev) => {
      if (s.messages === prev.messages) return;
      for (const id of Object.keys(s.messages)) {
        if (s.messages[id] !== prev.messages[id]) listener(id, pageOf(s, id));
      }
    });
  },
};

let stopFollowing: (() => void) | null = null;

export function startMessaging(): void {
  stopFollowing?.();
  stopFollowing = followActiveChannel();
}

export function stopMessaging(): void {
  stopFollowing?.();
  stopFollowing = null;
  typingReporter.stop();
  slowModeCountdown.stop();
  void channelMessages.open(null);
  useChatTargetStore.getState().setTarget(null);
  useMessageStore.getState().reset();
}
