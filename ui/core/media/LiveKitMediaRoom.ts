import {
  AudioPresets,
  ParticipantEvent,
  Room,
  RoomEvent,
  Track,
  type AudioProcessorOptions,
  type LocalAudioTrack,
  type Participant,
  type RemoteTrack,
  type TrackProcessor,
} from 'livekit-client';
import type { MediaConnectOptions, MediaParticipant, MediaRoom, MicrophoneProcessor } from './MediaRoom';

const ROOM_EVENTS = [
  RoomEvent.ParticipantConnected,
  RoomEvent.ParticipantDisconnected,
  RoomEvent.ActiveSpeakersChanged,
  RoomEvent.TrackMuted,
  RoomEvent.TrackUnmuted,
  RoomEvent.TrackPublished,
  RoomEvent.TrackUnpublished,
  RoomEvent.TrackSubscribed,
  RoomEvent.TrackUnsubscribed,
  RoomEvent.LocalTrackPublished,
  RoomEvent.LocalTrackUnpublished,
  RoomEvent.Connected,
] as const;

/** The browser's LiveKit client behind our media interface; remote audio plays in hidden elements. */
export class LiveKitMediaRoom implements MediaRoom {
  /** Louder than 100 % goes through `audioStreamOf` and a gain graph of the page. */
  readonly maxVolume = 1;
  readonly supportsCamera = true;
  /** The page's microphone chain goes in as a track processor. */
  readonly processesMicrophone = false;
  private readonly room: Room;
  /** The page's audio element of each subscribed remote audio track. */
  private readonly audio = new Map<RemoteTrack, HTMLMediaElement>();
  private leaving = false;
  private processingContext: AudioContext | null = null;

  constructor(private readonly audioHost: HTMLElement = document.body) {
    this.room = new Room({
      dynacast: true,
      adaptiveStream: true,
      audioCaptureDefaults: {
        echoCancellation: true,
        noiseSuppression: true,
        autoGainControl: true,
        voiceIsolation: true,
        channelCount: 1,
        sampleRate: 48000,
        sampleSize: 16,
      },
      publishDefaults: {
        dtx: true,
        red: true,
        forceStereo: false,
        audioPreset: AudioPresets.music,
        screenShareEncoding: { maxBitrate: 3_000_000, maxFramerate: 30, priority: 'high' },
        screenShareSimulcastLayers: [],
        videoSimulcastLayers: [],
      },
    });
    this.room.on(RoomEvent.TrackSubscribed, (track: RemoteTrack, _pub, participant) => {
      if (track.kind !== Track.Kind.Audio) return;
      const element = track.attach();
      element.dataset.voiceAudio = `${participant.identity}:${track.source}`;
      this.audioHost.appendChild(element);
      this.audio.set(track, element);
    });
    // LiveKit may detach a stopped track's element itself (without taking it out of the page), so
    // the element made for a track is removed by its own record.
    this.room.on(RoomEvent.TrackUnsubscribed, (track: RemoteTrack) => {
      for (const element of track.detach()) element.remove();
      this.audio.get(track)?.remove();
      this.audio.delete(track);
    });
  }

  async connect(url: string, token: string, options: MediaConnectOptions): Promise<void> {
    this.room.options.publishDefaults = {
      ...this.room.options.publishDefaults,
      audioPreset: { maxBitrate: options.maxAudioBitrate },
    };
    await this.room.connect(url, token);
    if (options.publishMicrophone) await this.room.localParticipant.setMicrophoneEnabled(true);
  }

  async disconnect(): Promise<void> {
    this.leaving = true;
    await this.room.disconnect();
    for (const element of this.audio.values()) element.remove();
    this.audio.clear();
    this.processingContext?.close().catch(() => undefined);
    this.processingContext = null;
  }

  participants(): MediaParticipant[] {
    const all: Participant[] = [this.room.localParticipant, ...this.room.remoteParticipants.values()];
    return all.map((p) => ({
      identity: p.identity,
      name: p.name ?? '',
      isLocal: p === this.room.localParticipant,
      isSpeaking: p.isSpeaking,
      microphoneEnabled: p.isMicrophoneEnabled,
      sharingScreen: p.getTrackPublication(Track.Source.ScreenShare) !== undefined,
      cameraOn: this.cameraTrackOf(p) !== undefined,
    }));
  }

  attachCamera(identity: string, element: HTMLVideoElement): () => void {
    const participant =
      this.room.localParticipant.identity === identity
        ? this.room.localParticipant
        : this.room.remoteParticipants.get(identity);
    const track = participant && this.cameraTrackOf(participant);
    if (!track) return () => undefined;
    track.attach(element);
    return () => void track.detach(element);
  }

  private cameraTrackOf(participant: Participant) {
    const publication = participant.getTrackPublication(Track.Source.Camera);
    return publication && !publication.isMuted ? publication.track : undefined;
  }

  onChange(listener: () => void): () => void {
    for (const event of ROOM_EVENTS) this.room.on(event, listener);
    const local = this.room.localParticipant;
    local.on(ParticipantEvent.IsSpeakingChanged, listener);
    return () => {
      for (const event of ROOM_EVENTS) this.room.off(event, listener);
      local.off(ParticipantEvent.IsSpeakingChanged, listener);
    };
  }

  onDisconnected(listener: () => void): () => void {
    const onEnd = () => {
      if (!this.leaving) listener();
    };
    this.room.on(RoomEvent.Disconnected, onEnd);
    return () => this.room.off(RoomEvent.Disconnected, onEnd);
  }

  async setMicrophoneEnabled(enabled: boolean): Promise<void> {
    await this.room.localParticipant.setMicrophoneEnabled(enabled);
  }

  async setCameraEnabled(enabled: boolean, capture?: { width?: number; height?: number; fps?: number }): Promise<void> {
    const resolution =
      capture?.width && capture.height
        ? { width: capture.width, height: capture.height, frameRate: capture.fps }
        : undefined;
    await this.room.localParticipant.setCameraEnabled(enabled, resolution ? { resolution } : undefined);
  }

  setVolume(identity: string, volume: number): void {
    this.room.remoteParticipants.get(identity)?.setVolume(volume);
  }

  audioStreamOf(identity: string): MediaStream | null {
    const track = this.room.remoteParticipants.get(identity)?.getTrackPublication(Track.Source.Microphone)?.track;
    return track?.mediaStreamTrack ? new MediaStream([track.mediaStreamTrack]) : null;
  }

  async setOutputDevice(deviceId: string): Promise<void> {
    await this.room.switchActiveDevice('audiooutput', deviceId);
  }

  async setInputDevice(deviceId: string): Promise<void> {
    await this.room.switchActiveDevice('audioinput', deviceId);
  }

  /** The page's chain (a track processor) applies the input gain itself. */
  async setInputGain(): Promise<void> {}

  async setMicrophoneBitrate(bitsPerSecond: number): Promise<void> {
    const sender = this.room.localParticipant.getTrackPublication(Track.Source.Microphone)?.track?.sender;
    if (!sender) return;
    const parameters = sender.getParameters();
    const first = parameters.encodings?.[0];
    if (!first) return;
    first.maxBitrate = bitsPerSecond;
    await sender.setParameters(parameters);
  }

  async setMicrophoneProcessor(processor: MicrophoneProcessor | null): Promise<void> {
    const track = this.room.localParticipant.getTrackPublication(Track.Source.Microphone)?.track as
      LocalAudioTrack | undefined;
    if (!track) throw new Error('no microphone is published');
    if (!processor) {
      await track.stopProcessor();
      return;
    }
    // LiveKit runs audio processors only on a track that has an audio context.
    this.processingContext ??= new AudioContext({ sampleRate: 48000 });
    await track.setAudioContext(this.processingContext);
    const adapter: TrackProcessor<Track.Kind.Audio, AudioProcessorOptions> = {
      name: processor.name,
      init: async ({ track: raw }) => {
        adapter.processedTrack = await processor.start(raw);
      },
      restart: async ({ track: raw }) => {
        await processor.stop();
        adapter.processedTrack = await processor.start(raw);
      },
      destroy: () => processor.stop(),
    };
    await track.setProcessor(adapter);
  }
}
