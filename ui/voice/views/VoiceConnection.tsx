import { useEffect } from 'react';
import { useAuthStore } from '../../core/auth';
import { createMediaRoom, type MediaRoom } from '../../core/media';
import { useActiveMediaRoom } from '../media/activeRoom';
import { VoiceAudioController } from '../media/VoiceAudioController';
import { disconnect } from '../session/voiceSession';
import { useVoiceStore } from '../store/VoiceStore';

/** Ends the session after its media connection failed or ended on its own (not during a server move). */
function endSession(): void {
  if (!useVoiceStore.getState().isMoving) void disconnect(useAuthStore.getState().user?.id ?? '', false);
}

/** Connects `room` to the session's room; returns the teardown. */
function run(room: MediaRoom): () => void {
  const { livekitUrl, livekitToken, qualityLimits } = useVoiceStore.getState();
  const controller = new VoiceAudioController(room);
  useActiveMediaRoom.setState({ room });
  let open = true;
  // A server move closes the old connection on purpose; anything else ends the session.
  const stopEnd = room.onDisconnected(() => open && endSession());
  const muteOnJoin = useVoiceStore.getState().isMuted;
  room
    .connect(livekitUrl!, livekitToken!, {
      publishMicrophone: !muteOnJoin,
      maxAudioBitrate: qualityLimits?.maxAudioBitrate ?? 64000,
    })
    .then(
      () => open && controller.start(!muteOnJoin),
      () => open && endSession(),
    );
  return () => {
    open = false;
    if (useActiveMediaRoom.getState().room === room) useActiveMediaRoom.setState({ room: null });
    stopEnd();
    controller.stop();
    void room.disconnect();
  };
}

/**
 * Holds the media connection of the session while the main layout is mounted: one room per voice
 * channel, so that a change of room closes the old connection and opens the new one. The room
 * keeps playing while the user looks elsewhere. The room is the browser's LiveKit client or, in the
 * desktop window, the host's media engine (`createMediaRoom`); where neither exists the session
 * ends at once.
 */
export function VoiceConnection() {
  const roomId = useVoiceStore((s) =>
    s.isConnected && s.livekitToken && s.livekitUrl ? s.activeVoiceChannelId : null,
  );
  useEffect(() => {
    if (!roomId) return;
    let teardown: (() => void) | null = null;
    let live = true;
    void createMediaRoom().then((room) => {
      if (!live) return;
      if (room) teardown = run(room);
      else endSession();
    });
    return () => {
      live = false;
      teardown?.();
    };
  }, [roomId]);
  return null;
}
