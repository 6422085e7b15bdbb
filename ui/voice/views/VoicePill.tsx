import { useTranslation } from 'react-i18next';
import { useServerStore } from '../../communities';
import { LatencyMeter } from '../room/LatencyMeter';
import { leaveRoom } from '../session/actions';
import { useVoiceStore } from '../store/VoiceStore';
import { Avatar } from './Avatar';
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

/** The bottom bar while connected: the room (click to open it), up to three faces, and leave. */
function VoicePill() {
  const { t } = useTranslation();
  const connected = useVoiceStore((s) => s.isConnected);
  const name = useVoiceStore((s) => s.activeVoiceChannelName);
  const participants = useVoiceStore((s) => s.participants);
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
    <div className="vc-pill" data-testid="voice-pill">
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
