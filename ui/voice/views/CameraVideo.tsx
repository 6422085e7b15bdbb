import { useEffect, useRef } from 'react';
import { useActiveMediaRoom } from '../media/activeRoom';
import { useVoiceStore } from '../store/VoiceStore';

/** A participant's camera from the room's media connection (re-attached when cameras change). */
export function CameraVideo({ identity, className }: { identity: string; className?: string }) {
  const ref = useRef<HTMLVideoElement>(null);
  const room = useActiveMediaRoom((s) => s.room);
  const cameras = useVoiceStore((s) => s.cameraParticipants);
  useEffect(() => {
    if (!room || !ref.current) return;
    return room.attachCamera(identity, ref.current);
  }, [room, identity, cameras]);
  return (
    <video
      ref={ref}
      className={className}
      data-testid="voice-camera-video"
      data-identity={identity}
      autoPlay
      muted
      playsInline
    />
  );
}
