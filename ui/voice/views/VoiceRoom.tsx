import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useServerStore, type Channel } from '../../communities';
import { useActiveMediaRoom } from '../media/activeRoom';
import { useMediaAvailability } from '../media/useMediaAvailability';
import { useChatPanel } from '../room/chatPanel';
import { RoomChat } from '../room/RoomChat';
import { joinRoom, leaveRoom } from '../session/actions';
import { useVoiceStore } from '../store/VoiceStore';
import { CameraGrid } from './CameraGrid';
import { ParticipantMenu, type MenuPosition } from './ParticipantMenu';
import { gridOf, ParticipantTile } from './ParticipantTile';
import { personOf } from './people';
import { stageOf } from './stage';
import { VoiceUnavailable } from './VoiceUnavailable';

/** A voice or video channel opened in the main area: pre-join, connecting, or the room itself. */
export function VoiceRoom({ channel }: { channel: Channel }) {
  const { t } = useTranslation();
  const here = useVoiceStore((s) => s.isConnected && s.activeVoiceChannelId === channel.id);
  const connecting = useVoiceStore((s) => s.isConnecting && s.connectingToChannelId === channel.id);
  const back = () => useServerStore.getState().setActiveChannel(null);
  const availability = useMediaAvailability();

  if (availability === 'none') {
    return (
      <section className="vc-prejoin">
        <h2>{channel.name}</h2>
        <VoiceUnavailable />
      </section>
    );
  }
  if (here) return <RoomView channel={channel} onBack={back} />;
  if (connecting) {
    return (
      <section className="vc-prejoin" data-testid="voice-connecting">
        <span className="vc-spinner" aria-hidden="true" />
        {t('voice.connecting')}
      </section>
    );
  }
  return <PreJoin channel={channel} onBack={back} ready={availability !== null} />;
}

function PreJoin({ channel, onBack, ready }: { channel: Channel; onBack(): void; ready: boolean }) {
  const { t } = useTranslation();
  const error = useVoiceStore((s) => s.connectionError);
  const joining = useVoiceStore((s) => s.isConnecting);
  return (
    <section className="vc-prejoin" data-testid="voice-prejoin">
      <button className="vc-back" onClick={onBack}>
        {t('common.back')}
      </button>
      <h2>{channel.name}</h2>
      <p>{t('voice.noOneInChannel')}</p>
      {error && (
        <div className="vc-error" role="alert">
          <span>{error}</span>
          <button aria-label={t('common.close')} onClick={() => useVoiceStore.getState().setConnectionError(null)}>
            ×
          </button>
        </div>
      )}
      <button className="vc-primary" disabled={joining || !ready} onClick={() => void joinRoom(channel.id)}>
        {joining ? t('common.loading') : t('voice.joinVoice')}
      </button>
    </section>
  );
}

function RoomView({ channel, onBack }: { channel: Channel; onBack(): void }) {
  const { t } = useTranslation();
  const participants = useVoiceStore((s) => s.participants);
  const muted = useVoiceStore((s) => s.mutedParticipants);
  const speaking = useVoiceStore((s) => s.speakingParticipants);
  const cameraCount = useVoiceStore((s) => s.cameraParticipants.length);
  const members = useServerStore((s) => s.members);
  const chatOpen = useChatPanel((s) => s.open);
  const [menu, setMenu] = useState<{ userId: string; at: MenuPosition } | null>(null);
  const grid = gridOf(participants.length);
  return (
    <section className={`vc-room${chatOpen ? ' with-chat' : ''}`} data-testid="voice-room">
      <header className="vc-room-header">
        <button className="vc-back" onClick={onBack}>
          {t('common.back')}
        </button>
        <h2>{channel.name || t('voice.room')}</h2>
        <span className="vc-count" data-testid="voice-count">
          {participants.length}
        </span>
        <ChatToggle />
      </header>
      <div className="vc-stage">
        {participants.length === 0 ? (
          <p>{t('voice.noOneInChannel')}</p>
        ) : stageOf(cameraCount) === 'cameras' ? (
          <CameraGrid members={members} onContextMenu={(userId, at) => setMenu({ userId, at })} />
        ) : (
          <div
            className="vc-grid"
            style={{
              gap: grid.gap,
              ...(grid.columns ? { gridTemplateColumns: `repeat(${grid.columns}, auto)`, display: 'grid' } : {}),
            }}
          >
            {participants.map((id) => (
              <ParticipantTile
                key={id}
                identity={id}
                person={personOf(members, id)}
                size={grid.size}
                speaking={speaking.includes(id)}
                muted={muted.includes(id)}
                onContextMenu={(at) => setMenu({ userId: id, at })}
              />
            ))}
          </div>
        )}
      </div>
      {menu && <ParticipantMenu userId={menu.userId} at={menu.at} onClose={() => setMenu(null)} />}
      {chatOpen && <RoomChat channel={channel} onClose={() => useChatPanel.getState().toggle()} />}
      <ControlBar />
    </section>
  );
}

function ControlBar() {
  const { t } = useTranslation();
  const isMuted = useVoiceStore((s) => s.isMuted);
  const isDeafened = useVoiceStore((s) => s.isDeafened);
  const isCameraOn = useVoiceStore((s) => s.isCameraOn);
  const noCamera = useActiveMediaRoom((s) => s.room !== null && !s.room.supportsCamera);
  const voice = useVoiceStore.getState;
  return (
    <footer className="vc-controls">
      <button
        className={isMuted ? 'danger' : ''}
        title={isMuted ? t('voice.unmute') : t('voice.mute')}
        aria-label={isMuted ? t('voice.unmute') : t('voice.mute')}
        aria-pressed={isMuted}
        onClick={() => voice().toggleMute()}
      >
        🎙
      </button>
      <button
        className={isDeafened ? 'danger' : ''}
        title={isDeafened ? t('voice.undeafen') : t('voice.deafen')}
        aria-label={isDeafened ? t('voice.undeafen') : t('voice.deafen')}
        aria-pressed={isDeafened}
        onClick={() => voice().toggleDeafen()}
      >
        🎧
      </button>
      <button
        className={isCameraOn ? 'success' : ''}
        title={noCamera ? t('voice.cameraNotHere') : isCameraOn ? t('voice.cameraOff') : t('voice.cameraOn')}
        aria-label={isCameraOn ? t('voice.cameraOff') : t('voice.cameraOn')}
        aria-pressed={isCameraOn}
        disabled={noCamera}
        onClick={() => voice().toggleCamera()}
      >
        📷
      </button>
      <ChatToggle />
      <button className="vc-leave" title={t('voice.leaveVoice')} onClick={() => void leaveRoom()}>
        {t('voice.leave')}
      </button>
    </footer>
  );
}

function ChatToggle() {
  const { t } = useTranslation();
  const open = useChatPanel((s) => s.open);
  return (
    <button
      className={`vc-chat-toggle${open ? ' active' : ''}`}
      title={t('voice.chat')}
      aria-label={t('voice.chat')}
      aria-pressed={open}
      onClick={() => useChatPanel.getState().toggle()}
    >
      💬
    </button>
  );
}
