import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore } from '../../communities';
import { useActiveMediaRoom } from '../media/activeRoom';
import { LatencyMeter } from '../room/LatencyMeter';
import { leaveRoom } from '../session/actions';
import { useVoiceStore } from '../store/VoiceStore';
import { Avatar } from './Avatar';
import { ParticipantMenu, type MenuPosition } from './ParticipantMenu';
import { personOf } from './people';

/** The bottom bar's voice section: the pill while connected, the latency meter always. */
export function VoiceControls() {
  return (
    <>
      <VoicePill />
      <LatencyMeter />
    </>
  );
}

/** How long the popup stays after the pointer left both the pill and the popup. */
const POPUP_CLOSE_MS = 300;

/**
 * The bottom bar while connected: the room (click to open it), up to three faces, and leave.
 * Hovering shows everyone in the room above the pill.
 */
function VoicePill() {
  const { t } = useTranslation();
  const [hover, setHover] = useState(false);
  const [menu, setMenu] = useState<{ userId: string; at: MenuPosition } | null>(null);
  const closing = useRef<ReturnType<typeof setTimeout> | null>(null);
  const enter = () => {
    if (closing.current) clearTimeout(closing.current);
    closing.current = null;
    setHover(true);
  };
  const leave = () => {
    if (closing.current) clearTimeout(closing.current);
    closing.current = setTimeout(() => setHover(false), POPUP_CLOSE_MS);
  };
  useEffect(
    () => () => {
      if (closing.current) clearTimeout(closing.current);
    },
    [],
  );
  const connected = useVoiceStore((s) => s.isConnected);
  const name = useVoiceStore((s) => s.activeVoiceChannelName);
  const participants = useVoiceStore((s) => s.participants);
  const cameraOn = useVoiceStore((s) => s.isCameraOn);
  const noCamera = useActiveMediaRoom((s) => s.room !== null && !s.room.supportsCamera);
  const members = useServerStore((s) => s.members);
  if (!connected) return null;
  const open = () => {
    const { activeVoiceServerId, activeVoiceChannelId } = useVoiceStore.getState();
    const servers = useServerStore.getState();
    if (activeVoiceServerId && servers.activeServerId !== activeVoiceServerId)
      servers.setActiveServer(activeVoiceServerId);
    if (activeVoiceChannelId) useServerStore.getState().setActiveChannel(activeVoiceChannelId);
  };
  return (
    <div className="vc-pill" data-testid="voice-pill" onMouseEnter={enter} onMouseLeave={leave}>
      {hover && (
        <div className="vc-pill-popup" data-testid="voice-pill-popup">
          <strong>{name || t('voice.room')}</strong>
          <span className="vc-pill-popup-count">{t('voice.participantCount', { count: participants.length })}</span>
          <ul>
            {participants.map((id) => {
              const person = personOf(members, id);
              return (
                <li
                  key={id}
                  onContextMenu={(e) => {
                    e.preventDefault();
                    setMenu({ userId: id, at: { x: e.clientX, y: e.clientY } });
                  }}
                >
                  <Avatar person={person} size={24} />
                  <span className="vc-pill-popup-name">{person.name}</span>
                </li>
              );
            })}
          </ul>
          <button className="vc-primary" onClick={open}>
            {t('voiceIsland.goToChannel')}
          </button>
        </div>
      )}
      {menu && <ParticipantMenu userId={menu.userId} at={menu.at} onClose={() => setMenu(null)} />}
      <button className="vc-pill-main" title={t('voiceIsland.clickToView')} onClick={open}>
        <span className="vc-live" aria-hidden="true" />
        <span className="vc-pill-name">{name || t('voice.room')}</span>
        <span className="vc-pill-faces">
          {participants.slice(0, 3).map((id) => (
            <Avatar key={id} person={personOf(members, id)} size={20} />
          ))}
          {participants.length > 3 && <span>+{participants.length - 3}</span>}
        </span>
      </button>
      <button
        className={`vc-pill-camera${cameraOn ? ' success' : ''}`}
        title={noCamera ? t('voice.cameraNotHere') : t('voice.camera')}
        aria-label={t('voice.camera')}
        aria-pressed={cameraOn}
        disabled={noCamera}
        onClick={() => useVoiceStore.getState().toggleCamera()}
      >
        📷
      </button>
      <button
        className="vc-pill-leave"
        title={t('voice.leaveVoice')}
        aria-label={t('voice.leaveVoice')}
        onClick={() => void leaveRoom()}
      >
        ✕
      </button>
    </div>
  );
}
