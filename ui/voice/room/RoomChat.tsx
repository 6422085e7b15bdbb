import { useCallback, useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore, type Channel } from '../../communities';
import { storageApi } from '../../core/api';
import { useAuthStore } from '../../core/auth';
import { dialogs } from '../../core/dialog';
import {
  channelMessages,
  MessageList,
  TypingLine,
  typingReporter,
  useChatTargetStore,
  useMessageStore,
  type ChatTarget,
  type MemberLike,
  type Message,
  type MessageRowActions,
} from '../../messaging';

const NO_MESSAGES: Message[] = [];

/**
 * The room channel's own messages beside the stage. While it shows, the channel's messages are
 * open (realtime room joined) and the bottom bar's composer writes into it; closing hands both back
 * unless another view has taken them meanwhile.
 */
export function RoomChat({ channel, onClose }: { channel: Channel; onClose(): void }) {
  const { t } = useTranslation();
  const messages = useMessageStore((s) => s.messages[channel.id]) ?? NO_MESSAGES;
  const hasMore = useMessageStore((s) => s.hasMore[channel.id]) ?? true;
  const members = useServerStore((s) => s.members);
  const currentUserId = useAuthStore((s) => s.user?.id ?? null);
  const memberMap = useMemo(() => new Map<string, MemberLike>(members.map((m) => [m.userId, m])), [members]);

  useEffect(() => {
    const target: ChatTarget = {
      channelId: channel.id,
      serverId: channel.serverId,
      placeholder: channel.name,
      onSend: async (text, attachments, replyToId) => {
        typingReporter.stop();
        await channelMessages.send(channel.id, text, attachments, replyToId);
      },
      onUploadFile: (file, onProgress) => storageApi.upload(file, onProgress),
      onTyping: () => typingReporter.handleTyping(channel.id),
    };
    void channelMessages.open(channel.id);
    useChatTargetStore.getState().setTarget(target);
    return () => {
      if (useChatTargetStore.getState().target === target) useChatTargetStore.getState().setTarget(null);
      if (channelMessages.openChannelId === channel.id) {
        typingReporter.stop();
        void channelMessages.open(null);
      }
    };
  }, [channel.id, channel.serverId, channel.name]);

  const actions = useMemo<MessageRowActions>(
    () => ({
      // Replies are not offered in the room chat.
      reply: () => undefined,
      edit: (message, text) => void channelMessages.edit(channel.id, message.id, text),
      remove: (message) =>
        void dialogs.confirm(t('common.delete'), t('chat.deleteConfirm')).then((yes) => {
          if (yes) void channelMessages.remove(channel.id, message.id);
        }),
      react: (message, emoji) => void channelMessages.toggleReaction(channel.id, message.id, emoji),
      togglePin: (message) =>
        void (message.isPinned
          ? channelMessages.unpin(channel.id, message.id)
          : channelMessages.pin(channel.id, message.id)),
    }),
    [channel.id, t],
  );
  const loadMore = useCallback(() => void channelMessages.loadMore(channel.id), [channel.id]);

  return (
    <aside className="vc-chat" data-testid="voice-chat">
      <header className="vc-chat-head">
        <h3>{t('voice.chat')}</h3>
        <button aria-label={t('common.close')} onClick={onClose}>
          ×
        </button>
      </header>
      {messages.length === 0 && !hasMore ? (
        <p className="vc-chat-empty">{t('voice.chatEmpty')}</p>
      ) : (
        <MessageList
          channelId={channel.id}
          channelName={channel.name}
          messages={messages}
          hasMore={hasMore}
          members={memberMap}
          currentUserId={currentUserId}
          actions={actions}
          onLoadMore={loadMore}
        />
      )}
      <TypingLine channelId={channel.id} />
    </aside>
  );
}
