import { useTranslation } from 'react-i18next';
import type { ParticipantInfo } from '../store/VoiceStore';
import { useVoiceStore } from '../store/VoiceStore';
import { Avatar } from './Avatar';
import { CameraVideo } from './CameraVideo';

/** One participant of the room: a ring that glows green while they speak, a badge when muted. */
export function ParticipantTile(props: {
  identity: string;
  person: ParticipantInfo;
  size: number;
  speaking: boolean;
  muted: boolean;
  onContextMenu?(at: { x: number; y: number }): void;
}) {
  const { t } = useTranslation();
  const { identity, person, size, speaking, muted, onContextMenu } = props;
  const camera = useVoiceStore((s) => s.cameraParticipants.includes(identity));
  return (
    <div
      className={`vc-tile${speaking ? ' speaking' : ''}`}
      data-testid="voice-tile"
      data-name={person.name}
      onContextMenu={(e) => {
        if (!onContextMenu) return;
        e.preventDefault();
        onContextMenu({ x: e.clientX, y: e.clientY });
      }}
    >
      <div className="vc-tile-ring" style={{ width: size, height: size }}>
        {camera ? (
          <CameraVideo identity={identity} className={`vc-tile-video${size > 64 ? ' round' : ''}`} />
        ) : (
          <Avatar person={person} size={size - 6} />
        )}
        {muted && <span className="vc-tile-muted" aria-hidden="true" />}
      </div>
      <span className="vc-tile-name">{person.name}</span>
      <span className="vc-tile-state">{speaking ? t('voice.speaking') : muted ? t('voice.silent') : '\u00a0'}</span>
    </div>
  );
}

/** Tile size and spacing by the number of participants. */
export function gridOf(count: number): { size: number; gap: number; columns: number | null } {
  if (count <= 4) return { size: 96, gap: 48, columns: null };
  if (count <= 8) return { size: 72, gap: 32, columns: 4 };
  return { size: 56, gap: 24, columns: 4 };
}
