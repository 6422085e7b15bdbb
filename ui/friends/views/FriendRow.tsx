import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { ActivityGameLogo } from '../../games';
import type { FriendUser } from '../types';

const STATUS_KEYS: Record<string, string> = {
  ONLINE: 'friends.status.online',
  IDLE: 'friends.status.idle',
  DO_NOT_DISTURB: 'friends.status.dnd',
  IN_GAME: 'friends.status.inGame',
  OFFLINE: 'friends.status.offline',
};

/** One user in a friends list: avatar, name, status or game, and the row's buttons. */
export function FriendRow({ user, note, children }: { user: FriendUser; note?: string; children?: ReactNode }) {
  const { t } = useTranslation();
  const avatar = resolveMediaUrl(user.avatarUrl);
  const name = user.displayName || user.username;
  const status = user.status ?? 'OFFLINE';
  return (
    <li className="fr-row" data-testid="friend-row" data-user-id={user.id} data-status={status}>
      <span className="fr-avatar">
        {avatar ? <img src={avatar} alt="" /> : <span className="fr-initial">{name.slice(0, 1).toUpperCase()}</span>}
        <span className={`fr-dot fr-dot-${status.toLowerCase()}`} />
      </span>
      <span className="fr-text">
        <span className="fr-name">{name}</span>
        <span className="fr-sub">
          {note ??
            (user.currentActivity ? (
              <span className="fr-activity">
                <ActivityGameLogo gameName={user.currentActivity} size={16} />
                {user.currentActivity}
              </span>
            ) : (
              user.customStatus || t(STATUS_KEYS[status] ?? 'friends.status.offline')
            ))}
        </span>
      </span>
      <span className="fr-actions">{children}</span>
    </li>
  );
}
