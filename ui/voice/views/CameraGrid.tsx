import type { ServerMember } from '../../communities';
import { useVoiceStore } from '../store/VoiceStore';
import { CameraVideo } from './CameraVideo';
import type { MenuPosition } from './ParticipantMenu';
import { ParticipantTile } from './ParticipantTile';
import { personOf } from './people';
import { cameraColumns } from './stage';

/** The stage while cameras are on: one cell per camera, everyone else as small tiles below. */
export function CameraGrid(props: { members: ServerMember[]; onContextMenu(userId: string, at: MenuPosition): void }) {
  const { members, onContextMenu } = props;
  const participants = useVoiceStore((s) => s.participants);
  const cameras = useVoiceStore((s) => s.cameraParticipants);
  const muted = useVoiceStore((s) => s.mutedParticipants);
  const speaking = useVoiceStore((s) => s.speakingParticipants);
  const withCamera = participants.filter((id) => cameras.includes(id));
  const without = participants.filter((id) => !cameras.includes(id));
  return (
    <div className="vc-camera-stage">
      <div
        className="vc-camera-grid"
        style={{ gridTemplateColumns: `repeat(${cameraColumns(withCamera.length)}, 1fr)` }}
      >
        {withCamera.map((id) => {
          const person = personOf(members, id);
          return (
            <div
              key={id}
              className={`vc-camera-cell${speaking.includes(id) ? ' speaking' : ''}`}
              data-testid="voice-camera-cell"
              data-name={person.name}
              onContextMenu={(e) => {
                e.preventDefault();
                onContextMenu(id, { x: e.clientX, y: e.clientY });
              }}
            >
              <CameraVideo identity={id} />
              <span className="vc-camera-name">{person.name}</span>
            </div>
          );
        })}
      </div>
      {without.length > 0 && (
        <div className="vc-camera-rest">
          {without.map((id) => (
            <ParticipantTile
              key={id}
              identity={id}
              person={personOf(members, id)}
              size={64}
              speaking={speaking.includes(id)}
              muted={muted.includes(id)}
              onContextMenu={(at) => onContextMenu(id, at)}
            />
          ))}
        </div>
      )}
    </div>
  );
}
