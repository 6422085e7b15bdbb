import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { communityPeers } from '../../communities';
import { useAuthStore } from '../../core/auth';
import { dialogs } from '../../core/dialog';
import { acceptRequest, blockUser, rejectRequest, removeFriend } from '../actions';
import { useFriendStore } from '../store/FriendStore';
import { loadFriendLists } from '../store/friendLoader';
import { AddFriendRow } from './AddFriendRow';
import { BlockedList } from './BlockedList';
import { FriendRow } from './FriendRow';
import './friends.css';

type Tab = 'online' | 'all' | 'pending' | 'blocked';
const TABS: { id: Tab; labelKey: string }[] = [
  { id: 'online', labelKey: 'friends.online' },
  { id: 'all', labelKey: 'friends.all' },
  { id: 'pending', labelKey: 'friends.pending' },
  { id: 'blocked', labelKey: 'friends.blocked' },
];

/** The home view: add a friend by name, and the friends by tab (online, all, pending requests, blocked). */
export function FriendsPage() {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>('online');
  const friends = useFriendStore((s) => s.friends);
  const onlineFriends = useFriendStore((s) => s.onlineFriends);
  const pending = useFriendStore((s) => s.pendingRequests);
  const me = useAuthStore((s) => s.user?.id);
  const navigate = useNavigate();
  const messageUser = communityPeers().messageUser;

  useEffect(() => {
    void loadFriendLists();
  }, []);

  const confirmThen = async (title: string, run: () => Promise<unknown>) => {
    if (await dialogs.confirm(title, t('friends.confirmHint'))) await run();
  };

  const shown = tab === 'online' ? onlineFriends : friends;
  const empty = tab === 'pending' ? 'friends.noPending' : tab === 'online' ? 'friends.noOnline' : 'friends.noFriends';

  return (
    <section className="fr-page" data-testid="friends-page">
      <header className="fr-header">
        <h2>{t('nav.friends')}</h2>
        <nav className="fr-tabs" role="tablist">
          {TABS.map((x) => (
            <button
              key={x.id}
              role="tab"
              aria-selected={tab === x.id}
              className={tab === x.id ? 'active' : ''}
              data-testid={`friends-tab-${x.id}`}
              onClick={() => setTab(x.id)}
            >
              {t(x.labelKey)}
              {x.id === 'pending' && pending.length > 0 && <span className="fr-badge">{pending.length}</span>}
              {x.id === 'online' && <span className="fr-count">{onlineFriends.length}</span>}
            </button>
          ))}
        </nav>
      </header>
      <AddFriendRow />

      {tab === 'blocked' ? (
        <BlockedList />
      ) : tab === 'pending' ? (
        <ul className="fr-list" data-testid="pending-list">
          {pending.map((r) => {
            const incoming = r.addresseeId === me;
            const other = incoming ? r.requester : r.addressee;
            if (!other) return null;
            return (
              <FriendRow key={r.id} user={other} note={t(incoming ? 'friends.incoming' : 'friends.outgoing')}>
                {incoming && (
                  <button className="fr-ok" data-testid="accept-request" onClick={() => void acceptRequest(r.id)}>
                    {t('friends.accept')}
                  </button>
                )}
                <button data-testid="reject-request" onClick={() => void rejectRequest(r.id)}>
                  {t(incoming ? 'friends.reject' : 'friends.cancelRequest')}
                </button>
              </FriendRow>
            );
          })}
          {pending.length === 0 && <p className="fr-empty">{t(empty)}</p>}
        </ul>
      ) : (
        <ul className="fr-list" data-testid={`friends-list-${tab}`}>
          {shown.map((f) => (
            <FriendRow key={f.id} user={f}>
              {messageUser && (
                <button data-testid="message-friend" onClick={() => void messageUser(f.id).then(() => navigate('/'))}>
                  {t('friends.sendMessage')}
                </button>
              )}
              <button
                className="fr-danger"
                data-testid="remove-friend"
                onClick={() => void confirmThen(t('contextMenu.removeFriend'), () => removeFriend(f.id))}
              >
                {t('friends.remove')}
              </button>
              <button
                className="fr-danger"
                data-testid="block-user"
                onClick={() => void confirmThen(t('contextMenu.blockUser'), () => blockUser(f.id))}
              >
                {t('friends.block')}
              </button>
            </FriendRow>
          ))}
          {shown.length === 0 && <p className="fr-empty">{t(empty)}</p>}
        </ul>
      )}
    </section>
  );
}
