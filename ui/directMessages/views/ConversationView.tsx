import { useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DmChannel, Message } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { headerTitleOf, isGroup, nameOf, othersOf } from '../model/conversations';
import { dmRuntime } from '../runtime';
import { useDmStore } from '../store/DmStore';
import { AddMemberPopover } from './AddMemberPopover';
import { DmAvatar } from './Avatar';
import { BubbleList } from './BubbleList';

const NO_MESSAGES: Message[] = [];

/** The open conversation: header, bubbles, older pages; the composer writes into it meanwhile. */
export function ConversationView() {
  const { t } = useTranslation();
  const userId = useAuthStore((s) => s.user?.id ?? null);
  const activeId = useDmStore((s) => s.activeDmChannelId);
  const channel = useDmStore((s) => s.dmChannels.find((c) => c.id === s.activeDmChannelId));
  const messages = useDmStore((s) => (activeId ? (s.dmMessages[activeId] ?? NO_MESSAGES) : NO_MESSAGES));
  const hasMore = useDmStore((s) => (activeId ? s.dmHasMore[activeId] !== false : false));
  const [adding, setAdding] = useState(false);

  if (!activeId) return <section className="dm-view dm-view-empty" />;
  return (
    <section className="dm-view" data-testid="dm-view-open">
      <header className="dm-view-header">
        {channel && !isGroup(channel) && <DmHeaderAvatar channel={channel} userId={userId} />}
        <h2 data-testid="dm-title">{channel ? headerTitleOf(channel, userId) : ''}</h2>
        {channel && isGroup(channel) && (
          <span className="dm-members-count">{t('groupDm.members', { count: channel.members.length })}</span>
        )}
        <button type="button" className="dm-add-member" onClick={() => setAdding((v) => !v)}>
          {t('groupDm.addMember')}
        </button>
        {adding && channel && <AddMemberPopover channel={channel} onClose={() => setAdding(false)} />}
      </header>
      <ScrollingBubbles id={activeId} channel={channel} messages={messages} hasMore={hasMore} userId={userId} />
    </section>
  );
}

function DmHeaderAvatar({ channel, userId }: { channel: DmChannel; userId: string | null }) {
  const other = othersOf(channel, userId)[0];
  return other ? <DmAvatar url={other.avatarUrl} name={nameOf(other)} /> : null;
}

/** The 100-pixel rules: near the top loads older messages, at the bottom follows the newest. */
function ScrollingBubbles(props: {
  id: string;
  channel: DmChannel | undefined;
  messages: Message[];
  hasMore: boolean;
  userId: string | null;
}) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const atBottom = useRef(true);

  useLayoutEffect(() => {
    const el = ref.current;
    if (el && atBottom.current) el.scrollTo({ top: el.scrollHeight, behavior: 'smooth' });
  }, [props.messages]);

  const onScroll = () => {
    const el = ref.current;
    if (!el) return;
    atBottom.current = el.scrollHeight - el.scrollTop - el.clientHeight < 100;
    if (el.scrollTop < 100 && props.hasMore) void dmRuntime.loadMore(props.id);
  };

  return (
    <div className="dm-scroll" ref={ref} onScroll={onScroll} data-testid="dm-messages">
      {props.hasMore && props.messages.length > 0 && (
        <button type="button" className="dm-load-more" onClick={() => void dmRuntime.loadMore(props.id)}>
          {t('chat.loadMore')}
        </button>
      )}
      <BubbleList id={props.id} channel={props.channel} messages={props.messages} userId={props.userId} />
    </div>
  );
}
