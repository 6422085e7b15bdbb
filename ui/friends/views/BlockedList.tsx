import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { unblockUser } from '../actions';
import { friendService } from '../api/friendService';
import type { BlockedUser } from '../types';
import { FriendRow } from './FriendRow';

/** The users the signed-in user blocked, fetched when the tab opens, each with "Unblock". */
export function BlockedList() {
  const { t } = useTranslation();
  const [blocked, setBlocked] = useState<BlockedUser[] | null>(null);
  useEffect(() => {
    let live = true;
    friendService.getBlocked().then(
      (list) => live && setBlocked(list),
      () => live && setBlocked([]),
    );
    return () => {
      live = false;
    };
  }, []);
  if (!blocked) return null;
  return (
    <ul className="fr-list" data-testid="blocked-list">
      {blocked.map((b) => (
        <FriendRow key={b.userId} user={b.user} note={t('friends.blockedNote')}>
          <button
            onClick={() =>
              void unblockUser(b.userId).then((done) => {
                if (done) setBlocked((list) => list?.filter((x) => x.userId !== b.userId) ?? null);
              })
            }
          >
            {t('friends.unblock')}
          </button>
        </FriendRow>
      ))}
      {blocked.length === 0 && <p className="fr-empty">{t('friends.noBlocked')}</p>}
    </ul>
  );
}
