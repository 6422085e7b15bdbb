import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore, type Channel } from '../../communities';
import { useMediaAvailability } from '../media/useMediaAvailability';
import { joinRoom, leaveRoom } from '../session/actions';
import { useVoiceStore } from '../store/VoiceStore';
import { Avatar } from './Avatar';
import { microphonePermission } from './micPermission';
import { MicPermissionDialog } from './MicPermissionDialog';
import { personOf } from './people';
import { VoiceUnavailable } from './VoiceUnavailable';

const SHOWN = 5;
const NOBODY: string[] = [];

/** The body of a voice card on the dashboard: who is in the room and the join or leave button. */
export function VoiceCard({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const roster = useServerStore((s) => s.voiceChannelParticipants[channel.id]) ?? NOBODY;
  const members = useServerStore((s) => s.members);
  const here = useVoiceStore((s) => s.isConnected && s.activeVoiceChannelId === channel.id);
  const speaker = useVoiceStore((s) => s.activeSpeakerId);
  const joining = useVoiceStore((s) => s.isConnecting);
  const [asking, setAsking] = useState(false);
  const availability = useMediaAvailability();

  const join = async () => {
    // The host's engine captures the microphone itself: the web view's permission does not apply.
    if (availability === 'browser' && (await microphonePermission()) === 'denied') setAsking(true);
    else await joinRoom(channel.id);
  };

  return (
    <div className={`vc-card${here ? ' connected' : ''}`} data-testid={`voice-card-${channel.name}`}>
      <ul className="vc-card-roster">
        {roster.slice(0, SHOWN).map((id) => {
          const person = personOf(members, id);
          const speaking = here && speaker === id;
          return (
            <li key={id} className={speaking ? 'speaking' : ''} data-testid="voice-card-person">
              <Avatar person={person} size={24} />
              <span className="vc-card-name">{person.name}</span>
            </li>
          );
        })}
        {roster.length > SHOWN && (
          <li className="vc-more">{t('voice.morePeople', { count: roster.length - SHOWN })}</li>
        )}
      </ul>
      {availability === 'none' ? (
        <VoiceUnavailable />
      ) : here ? (
        <button className="vc-card-button leave" onClick={(e) => (e.stopPropagation(), void leaveRoom())}>
          {t('voice.leave')}
        </button>
      ) : (
        <button
          className="vc-card-button"
          disabled={joining || availability === null}
          onClick={(e) => (e.stopPropagation(), void join())}
        >
          {joining ? <span className="vc-spinner" aria-hidden="true" /> : null}
          {t('voice.join')}
        </button>
      )}
      {asking && (
        <MicPermissionDialog
          onClose={() => setAsking(false)}
          onGranted={() => {
            setAsking(false);
            void joinRoom(channel.id);
          }}
        />
      )}
    </div>
  );
}
