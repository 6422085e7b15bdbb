import { useVirtualizer } from '@tanstack/react-virtual';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Message } from '../types';
import { MessageRow, type MessageRowActions } from './MessageRow';
import { dayLabel, isCompact, senderOf, startsDay, type MemberLike } from './messageLayout';
import { isAtBottom, isNearTop } from './scrollRules';

const ESTIMATED_ROW_PX = 64;
const PLACEHOLDER_ROWS = 8;

interface Props {
  channelId: string;
  channelName: string;
  messages: readonly Message[];
  hasMore: boolean;
  members: ReadonlyMap<string, MemberLike>;
  currentUserId: string | null;
  actions: MessageRowActions;
  onLoadMore(): void;
}

function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 30_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

/**
 * The channel's messages, oldest at the top, drawn virtually (only the rows near the view exist).
 * While the view is at the bottom every change scrolls to the newest message; near the top older
 * messages load; older messages put in front keep the rows in view where they were.
 */
export function MessageList({
  channelId,
  channelName,
  messages,
  hasMore,
  members,
  currentUserId,
  actions,
  onLoadMore,
}: Props) {
  const { t, i18n } = useTranslation();
  const now = useNow();
  const scroller = useRef<HTMLDivElement>(null);
  const [atBottom, setAtBottom] = useState(true);
  const atBottomRef = useRef(true);
  const lead = hasMore && messages.length > 0 ? 1 : 0;
  const count = messages.length + lead;

  // eslint-disable-next-line react-hooks/incompatible-library -- the virtualizer is read fresh on every render
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scroller.current,
    estimateSize: () => ESTIMATED_ROW_PX,
    overscan: 8,
    getItemKey: (index) => (index < lead ? 'load-more' : messages[index - lead]!.id),
  });

  // Older messages put in front: move by their estimated height so the rows in view stay put
  // (measured sizes then correct the estimate without a jump).
  const first = useRef<{ channelId: string; id: string | undefined; count: number }>({
    channelId,
    id: undefined,
    count: 0,
  });
  useLayoutEffect(() => {
    const el = scroller.current;
    const before = first.current;
    const firstId = messages[0]?.id;
    first.current = { channelId, id: firstId, count: messages.length };
    if (!el || before.channelId !== channelId || !before.id || before.id === firstId) return;
    const index = messages.findIndex((m) => m.id === before.id);
    if (index > 0 && !atBottomRef.current) el.scrollTop += index * ESTIMATED_ROW_PX;
  }, [channelId, messages]);

  // At the bottom, every change of the list follows the newest message; a newly opened channel starts there.
  const opened = useRef<string | null>(null);
  useEffect(() => {
    const el = scroller.current;
    if (!el || messages.length === 0) return;
    if (opened.current !== channelId) {
      opened.current = channelId;
      atBottomRef.current = true;
      setAtBottom(true);
      virtualizer.scrollToIndex(count - 1, { align: 'end' });
      requestAnimationFrame(() => el.scrollTo({ top: el.scrollHeight }));
      return;
    }
    if (atBottomRef.current) requestAnimationFrame(() => el.scrollTo({ top: el.scrollHeight, behavior: 'smooth' }));
  }, [channelId, messages, count, virtualizer]);

  const onScroll = useCallback(() => {
    const el = scroller.current;
    if (!el) return;
    const bottom = isAtBottom(el);
    atBottomRef.current = bottom;
    setAtBottom(bottom);
    if (hasMore && isNearTop(el) && messages.length > 0) onLoadMore();
  }, [hasMore, messages.length, onLoadMore]);

  const memberMap = members;
  const rows = useMemo(
    () =>
      messages.map((message, i) => {
        const previous = messages[i - 1];
        return {
          message,
          compact: isCompact(message, previous),
          day: startsDay(message, previous) ? dayLabel(message.createdAt, now, i18n.language) : null,
          sender: senderOf(message, memberMap),
        };
      }),
    [messages, now, i18n.language, memberMap],
  );

  if (messages.length === 0) {
    return (
      <div className="msg-list msg-list-empty" data-testid="message-list">
        {hasMore ? (
          Array.from({ length: PLACEHOLDER_ROWS }, (_, i) => <div key={i} className="msg-placeholder" />)
        ) : (
          <div className="msg-welcome">
            <div className="msg-welcome-hash">#</div>
            <h2>{channelName}</h2>
            <p>{t('chat.channelWelcome')}</p>
          </div>
        )}
      </div>
    );
  }

  const items = virtualizer.getVirtualItems();
  return (
    <div className="msg-list-frame">
      <div className="msg-list" ref={scroller} onScroll={onScroll} data-testid="message-list">
        <div className="msg-list-inner" style={{ height: virtualizer.getTotalSize() }}>
          <div className="msg-list-window" style={{ transform: `translateY(${items[0]?.start ?? 0}px)` }}>
            {items.map((item) => {
              if (item.index < lead) {
                return (
                  <div
                    key={item.key}
                    data-index={item.index}
                    ref={virtualizer.measureElement}
                    className="msg-load-more"
                  >
                    <button onClick={onLoadMore} data-testid="load-more">
                      {t('chat.loadMore')}
                    </button>
                  </div>
                );
              }
              const row = rows[item.index - lead]!;
              return (
                <div key={item.key} data-index={item.index} ref={virtualizer.measureElement}>
                  <MessageRow
                    message={row.message}
                    sender={row.sender}
                    compact={row.compact}
                    day={row.day}
                    own={row.message.userId === currentUserId}
                    currentUserId={currentUserId}
                    now={now}
                    actions={actions}
                  />
                </div>
              );
            })}
          </div>
        </div>
      </div>
      {!atBottom && (
        <button
          className="msg-jump"
          data-testid="jump-to-latest"
          onClick={() => scroller.current?.scrollTo({ top: scroller.current.scrollHeight, behavior: 'smooth' })}
        >
          {t('chat.jumpToLatest')}
        </button>
      )}
    </div>
  );
}
