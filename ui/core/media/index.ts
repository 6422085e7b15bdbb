// The media connection of a voice room behind our own small interface; the only door to livekit-client.
export type { MediaConnectOptions, MediaParticipant, MediaRoom, MicrophoneProcessor } from './MediaRoom';
export { createMediaRoom, knownMediaAvailability, mediaAvailability, type MediaAvailability } from './availability';
export { listAudioDevices, type AudioDevice, type AudioDevices } from './devices';
