// The voice subsystem: voice rooms on the media server. Everything the application needs from it is
// this one descriptor, plus what other subsystems may reuse.
export { voiceSubsystem } from './subsystem';
export { useVoiceStore } from './store/VoiceStore';
export { useUserVolumeStore } from './store/UserVolumeStore';
export { voiceApi } from './api/voiceApi';
export type { MediaRoom, MediaParticipant } from '../core/media';
