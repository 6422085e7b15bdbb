import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore, type Channel } from '../../communities';
import { useAuthStore } from '../../core/auth';
import { Emoji } from '../emoji/Emoji';
import { channelMessages } from '../runtime';
import { replyTargetOf, useChatTargetStore } from '../store/ChatTargetStore';
import { useMessageStore } from '../store/MessageStore';
import type { Message } from '../types';
import { MessageList } from './MessageList';
import { channelRowActions } from './channelRowActions';
import type { MemberLike } from './messageLayout';
import { PinnedPanel } from './PinnedPanel';
import { TypingLine } from './TypingLine';
import '../messaging.css';

const NO_MESSAGES: Message[] = [];

/** A text or announcement channel opened full size: header, message list, typing line, pins. */
export function ChannelMessagesView({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const messages = useMessageStore((s) => s.messages[channel.id]) ?? NO_MESSAGES;
  const hasMore = useMessageStore((s) => s.hasMore[channel.id]) ?? true;
  const members = useServerStore((s) => s.members);
  const currentUserId = useAuthStore((s) => s.user?.id ?? null);
  const [pinsOpen, setPinsOpen] = useState(false);
  const memberMap = useMemo(() => new Map<string, MemberLike>(members.map((m) => [m.userId, m])), [members]);

  const actions = useMemo(
    () =>
      channelRowActions(channel.id, t, (message, name) =>
        useChatTargetStore.getState().setReplyTo(replyTargetOf(message, name)),
      ),
    [channel.id, t],
  );
  const loadMore = useCallback(() => void channelMessages.loadMore(channel.id), [channel.id]);
  const close = () => {
    const s = useServerStore.getState();
    s.setExpandedChatMode(false);
    s.setActiveChannel(null);
  };

  return (
    <section className="msg-channel" data-testid="channel-messages">
      <header className="msg-channel-head">
        <button className="msg-icon-button" aria-label={t('common.back')} onClick={close}>
          ←
        </button>
        <h1>
          <span className="msg-hash">#</span>
          {channel.name || t('chat.channelFallback')}
        </h1>
        {channel.topic && <span className="msg-topic">{channel.topic}</span>}
        <span className="msg-head-spacer" />
        <button
          className={`msg-icon-button${pinsOpen ? ' msg-active' : ''}`}
          aria-label={t('pinning.pinnedMessages')}
          onClick={() => setPinsOpen((v) => !v)}
          data-testid="pins-toggle"
        >
          <Emoji emoji="📌" size={16} />
        </button>
        <span className="msg-member-count">
          <i className="msg-online-dot" />
          {members.length}
        </span>
        <button
          className="msg-icon-button"
          aria-label={t('memberList.toggle')}
          onClick={() => useServerStore.getState().toggleMemberList()}
        >
          <Emoji emoji="👥" size={16} />
        </button>
      </header>
      <div className="msg-channel-body">
        <div className="msg-channel-main">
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
          <TypingLine channelId={channel.id} />
        </div>
        {pinsOpen && <PinnedPanel key={channel.id} channelId={channel.id} />}
      </div>
    </section>
  );
}
