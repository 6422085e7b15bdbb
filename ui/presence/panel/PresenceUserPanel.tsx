import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useAuthStore } from '../../core/auth';
import { UserProfileCard } from '../card/UserProfileCard';
import { usePresenceServices } from '../services/usePresenceServices';
import { StatusPopover } from './StatusPopover';
import { ownStatusLabelKey, statusDotClass } from './statusLabels';
import './presence.css';

/**
 * The own user at the bottom left: avatar with status dot, name and status; a click opens the
 * status menu above it. While it is shown (the main layout), the idle watcher and game poller run.
 */
export function PresenceUserPanel() {
  usePresenceServices();
  const { t } = useTranslation();
  const user = useAuthStore((s) => s.user);
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => setOpen(false), []);
  if (!user) return null;
  const name = user.displayName ?? user.username;
  return (
    <div className="pr-panel">
      <UserProfileCard />
      {open && <StatusPopover anchor={anchor} onClose={close} />}
      <button
        ref={anchor}
        type="button"
        className="pr-panel-button"
        data-testid="user-panel"
        aria-label={t('userPanel.openStatus')}
        onClick={() => setOpen((v) => !v)}
      >
        <span className="pr-avatar">
          {user.avatarUrl ? <img src={user.avatarUrl} alt="" /> : name.charAt(0)}
          <span className={statusDotClass(user.status ?? 'ONLINE')} />
        </span>
        <span className="pr-panel-text">
          <strong>{name}</strong>
          <span className="pr-muted" data-testid="own-status">
            {t(ownStatusLabelKey(user.status))}
          </span>
        </span>
      </button>
    </div>
  );
}
