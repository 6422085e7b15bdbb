// The media connection of a voice room behind our own small interface; the only door to livekit-client.
export type { MediaConnectOptions, MediaParticipant, MediaRoom, MicrophoneProcessor } from './MediaRoom';
export { LiveKitMediaRoom } from './LiveKitMediaRoom';
export { mediaSupported } from './support';
