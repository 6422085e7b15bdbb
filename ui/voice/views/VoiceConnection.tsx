import { useEffect } from 'react';
import { useAuthStore } from '../../core/auth';
import { LiveKitMediaRoom } from '../../core/media';
import { mediaSupported } from '../../core/media';
import { useActiveMediaRoom } from '../media/activeRoom';
import { VoiceAudioController } from '../media/VoiceAudioController';
import { disconnect } from '../session/voiceSession';
import { useVoiceStore } from '../store/VoiceStore';

/**
 * Holds the media connection of the session while the main layout is mounted: one room per voice
 * channel, so that a change of room closes the old connection and opens the new one. The room
 * keeps playing while the user looks elsewhere.
 */
export function VoiceConnection() {
  const roomId = useVoiceStore((s) =>
    s.isConnected && s.livekitToken && s.livekitUrl ? s.activeVoiceChannelId : null,
  );
  useEffect(() => {
    if (!roomId || !mediaSupported()) return;
    const { livekitUrl, livekitToken, qualityLimits } = useVoiceStore.getState();
    const room = new LiveKitMediaRoom();
    const controller = new VoiceAudioController(room);
    useActiveMediaRoom.setState({ room });
    let open = true;
    const stopEnd = room.onDisconnected(() => {
      // A server move closes the old connection on purpose; anything else ends the session.
      if (open && !useVoiceStore.getState().isMoving) void disconnect(useAuthStore.getState().user?.id ?? '', false);
    });
    const muteOnJoin = useVoiceStore.getState().isMuted;
    room
      .connect(livekitUrl!, livekitToken!, {
        publishMicrophone: !muteOnJoin,
        maxAudioBitrate: qualityLimits?.maxAudioBitrate ?? 64000,
      })
      .then(
        () => open && controller.start(!muteOnJoin),
        () => {
          if (open && !useVoiceStore.getState().isMoving)
            void disconnect(useAuthStore.getState().user?.id ?? '', false);
        },
      );
    return () => {
      open = false;
      if (useActiveMediaRoom.getState().room === room) useActiveMediaRoom.setState({ room: null });
      stopEnd();
      controller.stop();
      void room.disconnect();
    };
  }, [roomId]);
  return null;
}
