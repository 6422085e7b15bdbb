import { useCallback, useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore, type Channel } from '../../communities';
import { useAuthStore } from '../../core/auth';
import {
  channelChatTarget,
  channelMessages,
  channelRowActions,
  MessageList,
  TypingLine,
  typingReporter,
  useChatTargetStore,
  useMessageStore,
  type MemberLike,
  type Message,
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

  const { id, serverId, name } = channel;
  useEffect(() => {
    const target = channelChatTarget({ id, serverId, name });
    void channelMessages.open(id);
    useChatTargetStore.getState().setTarget(target);
    return () => {
      if (useChatTargetStore.getState().target === target) useChatTargetStore.getState().setTarget(null);
      if (channelMessages.openChannelId === id) {
        typingReporter.stop();
        void channelMessages.open(null);
      }
    };
  }, [id, serverId, name]);

  // Replies are not offered in the room chat.
  const actions = useMemo(() => channelRowActions(channel.id, t, () => undefined), [channel.id, t]);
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
