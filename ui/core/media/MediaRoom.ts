/** One participant of a media room as the voice views and the audio controller see it. */
export interface MediaParticipant {
  /** The user id. */
  identity: string;
  name: string;
  isLocal: boolean;
  isSpeaking: boolean;
  microphoneEnabled: boolean;
  sharingScreen: boolean;
  /** A camera track is published, not muted, and here to be shown (subscribed, or the own one). */
  cameraOn: boolean;
}

/** Turns the raw microphone track into the one that is sent (the microphone's processing chain). */
export interface MicrophoneProcessor {
  readonly name: string;
  start(raw: MediaStreamTrack): Promise<MediaStreamTrack>;
  stop(): Promise<void>;
}

export interface MediaConnectOptions {
  /** Publish the microphone at join (off when the user joins muted). */
  publishMicrophone: boolean;
  maxAudioBitrate: number;
}

/**
 * The media connection of one voice room, behind a small interface of ours so that another
 * implementation (the desktop host's own media engine) can plug in beside the browser's LiveKit
 * client.
 */
export interface MediaRoom {
  /** The loudest `setVolume` takes: 1 where a louder path exists beside it (`audioStreamOf`), more where the room amplifies itself. */
  readonly maxVolume: number;
  /** Whether `setCameraEnabled(true)` can work at all (the camera buttons are disabled otherwise). */
  readonly supportsCamera: boolean;
  /**
   * Whether the room runs its own microphone chain: `setMicrophoneProcessor` is then not used and
   * `setInputGain` sets that chain's input gain.
   */
  readonly processesMicrophone: boolean;
  connect(url: string, token: string, options: MediaConnectOptions): Promise<void>;
  disconnect(): Promise<void>;
  participants(): MediaParticipant[];
  /** Called whenever participants, speaking states or publications change; returns the stop. */
  onChange(listener: () => void): () => void;
  /** Called when the connection ends on its own (network loss, removed by the server). */
  onDisconnected(listener: () => void): () => void;
  setMicrophoneEnabled(enabled: boolean): Promise<void>;
  setCameraEnabled(enabled: boolean, capture?: { width?: number; height?: number; fps?: number }): Promise<void>;
  /** Shows the participant's camera in `element` (nothing when there is none); returns the detach. */
  attachCamera(identity: string, element: HTMLVideoElement): () => void;
  /** Playback volume of a remote participant's microphone (0..`maxVolume`). */
  setVolume(identity: string, volume: number): void;
  /** The remote microphone's stream, for playback louder than 100 % (null where the room has none). */
  audioStreamOf(identity: string): MediaStream | null;
  setOutputDevice(deviceId: string): Promise<void>;
  /** The microphone to capture ("default": the system's choice). */
  setInputDevice(deviceId: string): Promise<void>;
  /** Input gain in percent (0..200) of the room's own microphone chain; nothing where the page's chain carries it. */
  setInputGain(percent: number): Promise<void>;
  setMicrophoneBitrate(bitsPerSecond: number): Promise<void>;
  /** Sends the microphone through `processor` (null: raw again); rejects when no microphone is published. */
  setMicrophoneProcessor(processor: MicrophoneProcessor | null): Promise<void>;
}
