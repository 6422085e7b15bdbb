import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuthStore } from '../../core/auth';
import { isGroup, listTitleOf, othersOf, nameOf, sortConversations, unreadBadgeOf } from '../model/conversations';
import { dmRuntime } from '../runtime';
import { useDmStore } from '../store/DmStore';
import { DmAvatar } from './Avatar';
import { GroupDialog } from './GroupDialog';

/** The conversation column: loaded each time it is shown, newest first, with unread badges. */
export function ConversationList() {
  const { t } = useTranslation();
  const userId = useAuthStore((s) => s.user?.id ?? null);
  const channels = useDmStore((s) => s.dmChannels);
  const unread = useDmStore((s) => s.dmUnreadCounts);
  const activeId = useDmStore((s) => s.activeDmChannelId);
  const [creating, setCreating] = useState(false);
  const sorted = useMemo(() => sortConversations(channels), [channels]);

  useEffect(() => {
    void dmRuntime.loadList();
  }, []);

  return (
    <aside className="dm-list" data-testid="dm-list">
      <header className="dm-list-header">
        <h2>{t('nav.directMessages')}</h2>
        <button type="button" className="dm-create-group" onClick={() => setCreating(true)}>
          {t('groupDm.createGroup')}
        </button>
      </header>
      {sorted.length === 0 ? (
        <p className="dm-list-empty">{t('chat.noDmChannels')}</p>
      ) : (
        <ul>
          {sorted.map((channel) => {
            const badge = unreadBadgeOf(unread[channel.id]);
            const first = othersOf(channel, userId)[0];
            return (
              <li key={channel.id}>
                <button
                  type="button"
                  className={`dm-row${channel.id === activeId ? ' active' : ''}${badge ? ' unread' : ''}`}
                  data-testid="dm-row"
                  data-dm-id={channel.id}
                  onClick={() => dmRuntime.open(channel.id)}
                >
                  {isGroup(channel) ? (
                    <span className="dm-group-mark">{channel.members.length}</span>
                  ) : (
                    <DmAvatar url={first?.avatarUrl} name={first ? nameOf(first) : 'DM'} />
                  )}
                  <span className="dm-row-text">
                    <span className="dm-row-title">{listTitleOf(channel, userId)}</span>
                    <span className="dm-row-last">{channel.lastMessage?.content ?? ''}</span>
                  </span>
                  {badge && (
                    <span className="dm-unread-badge" data-testid="dm-unread-badge">
                      {badge}
                    </span>
                  )}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {creating && <GroupDialog onClose={() => setCreating(false)} />}
    </aside>
  );
}
