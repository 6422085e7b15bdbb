import { useEffect, useRef, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import type { SelectableStatus } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { realtimeGateway } from '../../core/realtime';
import { toast } from '../../core/toast';
import { presenceApi } from '../api/presenceApi';
import { CustomStatusEditor } from './CustomStatusEditor';
import { STATUS_CHOICES, statusDotClass } from './statusLabels';

interface Props {
  anchor: RefObject<HTMLElement | null>;
  onClose(): void;
}

/** Picks the own status: stored through REST, then announced if the connection is up; failures change nothing. */
async function chooseStatus(userId: string, status: SelectableStatus): Promise<void> {
  try {
    await presenceApi.setStatus(userId, status);
  } catch {
    return;
  }
  useAuthStore.getState().updateUser({ status });
  if (realtimeGateway.current()?.connected) realtimeGateway.emit('presence:update', { status });
}

/** The own card above the user panel: custom status, profile, status choice and the user id. */
export function StatusPopover({ anchor, onClose }: Props) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const user = useAuthStore((s) => s.user);
  const [editing, setEditing] = useState(false);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPress = (event: MouseEvent): void => {
      const target = event.target as Node;
      if (box.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose();
    };
    const onKey = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [anchor, onClose]);

  if (!user) return null;
  const current = user.status ?? 'ONLINE';
  const copyId = async (): Promise<void> => {
    try {
      await navigator.clipboard.writeText(user.id);
      toast.success(t('profilePopover.idCopied'));
    } catch {
      toast.error(t('common.error'));
    }
    onClose();
  };

  return (
    <div ref={box} className="pr-popover" data-testid="status-popover" role="dialog">
      <div className="pr-banner" style={user.bannerColor ? { background: user.bannerColor } : undefined} />
      <div className="pr-popover-head">
        <span className="pr-avatar pr-avatar-large">
          {user.avatarUrl ? <img src={user.avatarUrl} alt="" /> : (user.displayName ?? user.username).charAt(0)}
          <span className={statusDotClass(current)} />
        </span>
        <strong>{user.displayName ?? user.username}</strong>
        <span className="pr-muted">@{user.username}</span>
        {!editing && user.customStatus && <span className="pr-custom-text">💬 {user.customStatus}</span>}
      </div>
      {editing ? (
        <CustomStatusEditor initial={user.customStatus ?? null} onClose={() => setEditing(false)} />
      ) : (
        <button type="button" className="pr-row" onClick={() => setEditing(true)}>
          {t('customStatus.setStatus')}
        </button>
      )}
      <button
        type="button"
        className="pr-row"
        onClick={() => {
          onClose();
          navigate('/profile');
        }}
      >
        {t('profilePopover.editProfile')}
      </button>
      <div className="pr-section-title">{t('userPanel.setStatus')}</div>
      {STATUS_CHOICES.map(({ status, labelKey }) => (
        <button
          key={status}
          type="button"
          data-testid={`status-choice-${status}`}
          className={`pr-row${status === current ? ' pr-row-active' : ''}`}
          onClick={() => void chooseStatus(user.id, status)}
        >
          <span className={statusDotClass(status)} /> {t(labelKey)}
        </button>
      ))}
      <button type="button" className="pr-row" onClick={() => void copyId()}>
        {t('profilePopover.copyId')}
      </button>
    </div>
  );
}
