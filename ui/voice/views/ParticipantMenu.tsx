import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { serviceMessageOf } from '../../core/api';
import { t as translate } from '../../core/i18n';
import { toast } from '../../core/toast';
import {
  canActOnMember,
  communityPeers,
  useFloatingMenu,
  useServerStore,
  usePermissionView,
  type MenuPosition,
} from '../../communities';

export type { MenuPosition };
import { voiceApi } from '../api/voiceApi';
import { useUserVolumeStore } from '../store/UserVolumeStore';
import { useVoiceStore } from '../store/VoiceStore';
import { moveTargetsOf, participantActions, roomOf, type ParticipantAction } from './participantMenu';
import { usePerson } from './people';

/** Runs a moderation call: the success toast, else the service's message or the generic error. */
async function moderate(call: () => Promise<unknown>, doneKey: string): Promise<void> {
  try {
    await call();
    toast.success(translate(doneKey));
  } catch (error) {
    toast.error(serviceMessageOf(error) ?? translate('common.error'));
  }
}

/**
 * The menu of a room participant, at the pointer and kept inside the window: their playback
 * volume, profile and message, and for a moderator moving, muting and removing them from voice.
 * Escape or a press outside closes it.
 */
export function ParticipantMenu({ userId, at, onClose }: { userId: string; at: MenuPosition; onClose(): void }) {
  const { t } = useTranslation();
  const [moveOpen, setMoveOpen] = useState(false);
  const { ref, pos } = useFloatingMenu(at, onClose, moveOpen);
  const person = usePerson(userId);
  const volume = useUserVolumeStore((s) => s.volumes[userId] ?? 100);
  const ownRoom = useVoiceStore((s) => s.activeVoiceChannelId);
  const rosters = useServerStore((s) => s.voiceChannelParticipants);
  const channels = useServerStore((s) => s.channels);
  const member = useServerStore((s) => s.members.find((m) => m.userId === userId));
  const view = usePermissionView();
  const peers = communityPeers();
  const room = roomOf(rosters, userId, ownRoom);
  const moveTargets = moveTargetsOf(channels, room);
  const actions = participantActions({
    isSelf: userId === view.userId,
    canModerate: canActOnMember(view, 'kick_members', member ?? { userId }),
    canViewProfile: !!peers.viewProfile,
    canMessage: !!peers.messageUser,
    moveTargets,
  });

  const run = (action: ParticipantAction) => {
    if (action === 'moveToRoom') return setMoveOpen(true);
    onClose();
    if (action === 'profile') peers.viewProfile?.(userId);
    else if (action === 'sendMessage') {
      useServerStore.getState().setActiveServer(null);
      peers.messageUser?.(userId).catch(() => toast.error(translate('common.error')));
    } else if (!ownRoom) toast.error(translate('voiceContextMenu.noVoiceRoom'));
    else if (action === 'muteUser')
      void moderate(() => voiceApi.muteUser(ownRoom, userId), 'voiceContextMenu.userMuted');
    else void moderate(() => voiceApi.kickUser(ownRoom, userId), 'voiceContextMenu.userKicked');
  };

  const moveTo = (target: string) => {
    onClose();
    if (!room) toast.error(translate('voiceContextMenu.roomOfUserUnknown'));
    else void moderate(() => voiceApi.moveUser(target, userId, room), 'voiceContextMenu.userMoved');
  };

  return (
    <div
      ref={ref}
      className="cm-menu vc-participant-menu"
      role="menu"
      style={{ left: pos.x, top: pos.y }}
      data-testid="voice-participant-menu"
      onContextMenu={(e) => e.preventDefault()}
    >
      <div className="vc-menu-head">{person.name}</div>
      <label className="vc-menu-volume">
        {t('voiceContextMenu.userVolume')} — {volume}%
        <input
          type="range"
          min={0}
          max={200}
          value={volume}
          onChange={(e) => useUserVolumeStore.getState().setVolume(userId, Number(e.target.value))}
        />
      </label>
      {actions.length > 0 && <div className="cm-menu-separator" role="separator" />}
      {actions.map((action) => (
        <div key={action}>
          <button
            role="menuitem"
            className={`cm-menu-item${action === 'muteUser' || action === 'kickFromVoice' ? ' danger' : ''}`}
            data-menu-id={action}
            onClick={() => run(action)}
            onMouseEnter={action === 'moveToRoom' ? () => setMoveOpen(true) : undefined}
          >
            {t(`voiceContextMenu.${action}`)}
          </button>
          {action === 'moveToRoom' && moveOpen && (
            <div className="cm-submenu">
              {moveTargets.map((c) => (
                <button key={c.id} role="menuitem" className="cm-menu-item" onClick={() => moveTo(c.id)}>
                  {c.name}
                </button>
              ))}
            </div>
          )}
        </div>
      ))}
    </div>
  );
}
