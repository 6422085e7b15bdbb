import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { serviceMessageOf } from '../../core/api';
import { toast } from '../../core/toast';
import { dmApi } from '../api/dmApi';
import { GROUP_PICK_MAX, nameOf, togglePick } from '../model/conversations';
import { dmRuntime } from '../runtime';
import { useDmStore } from '../store/DmStore';
import { useFriends } from './useFriends';

/** Creating a group: up to four friends with check boxes, then open the new conversation. */
export function GroupDialog({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const friends = useFriends();
  const [picked, setPicked] = useState<string[]>([]);
  const [sending, setSending] = useState(false);

  const create = async () => {
    setSending(true);
    try {
      const channel = await dmApi.createGroup(picked);
      useDmStore.getState().addDmChannel(channel);
      dmRuntime.open(channel.id);
      onClose();
    } catch (err) {
      toast.error(serviceMessageOf(err) ?? t('groupDm.createFailed'));
      setSending(false);
    }
  };

  return (
    <div className="dm-dialog-backdrop" role="presentation" onClick={onClose}>
      <div className="dm-dialog" role="dialog" data-testid="dm-group-dialog" onClick={(e) => e.stopPropagation()}>
        <h3>{t('groupDm.createGroup')}</h3>
        <p className="dm-dialog-sub">
          {t('groupDm.selectFriends')} · {picked.length}/{GROUP_PICK_MAX} · {t('groupDm.maxMembers')}
        </p>
        {friends.length === 0 ? (
          <p>{t('groupDm.noFriends')}</p>
        ) : (
          <ul className="dm-dialog-friends">
            {friends.map((f) => (
              <li key={f.id}>
                <label>
                  <input
                    type="checkbox"
                    checked={picked.includes(f.id)}
                    onChange={() => setPicked((p) => togglePick(p, f.id))}
                  />
                  {nameOf(f)}
                </label>
              </li>
            ))}
          </ul>
        )}
        <footer>
          <button type="button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="button" disabled={picked.length === 0 || sending} onClick={() => void create()}>
            {sending ? '...' : t('common.create')}
          </button>
        </footer>
      </div>
    </div>
  );
}
