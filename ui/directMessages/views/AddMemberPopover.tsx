import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { DM_MEMBER_LIMIT, type DmChannel } from '@kavrim/contract';
import { dmApi } from '../api/dmApi';
import { nameOf } from '../model/conversations';
import { useDmStore } from '../store/DmStore';
import { useFriends } from './useFriends';

/** Friends not yet in the conversation; at the cap only the notice. One request at a time. */
export function AddMemberPopover({ channel, onClose }: { channel: DmChannel; onClose(): void }) {
  const { t } = useTranslation();
  const friends = useFriends();
  const busy = useRef(false);
  const candidates = friends.filter((f) => !channel.members.some((m) => m.userId === f.id));
  const full = channel.members.length >= DM_MEMBER_LIMIT;

  const add = async (userId: string) => {
    if (busy.current) return;
    busy.current = true;
    try {
      const updated = await dmApi.addMember(channel.id, userId);
      useDmStore.getState().updateDmChannel(channel.id, updated);
      onClose();
    } catch {
      // silent: the conversation stays as it was
    } finally {
      busy.current = false;
    }
  };

  return (
    <div className="dm-popover" role="dialog">
      <h4>
        {t('groupDm.addMember')} ({channel.members.length}/{DM_MEMBER_LIMIT})
      </h4>
      {full ? (
        <p>{t('groupDm.maxMembers')}</p>
      ) : candidates.length === 0 ? (
        <p>{t('groupDm.noFriends')}</p>
      ) : (
        <ul>
          {candidates.map((f) => (
            <li key={f.id}>
              <button type="button" onClick={() => void add(f.id)}>
                {nameOf(f)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
