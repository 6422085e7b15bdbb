import { createChannel, hostMedia, type HostChannel } from '../host';
import { parseHostRoomMessage, type HostConnection } from './hostRoomMessages';
import type { MediaConnectOptions, MediaParticipant, MediaRoom, MicrophoneProcessor } from './MediaRoom';

/** How long `connect` waits for the engine's first "connected" before it gives up. */
export const HOST_CONNECT_TIMEOUT_MS = 20_000;

const NO_CAMERA = 'the desktop media engine carries no camera';
const OWN_CHAIN = 'the desktop media engine runs its own microphone chain';

interface Attempt {
  resolve(): void;
  reject(error: Error): void;
  timer: ReturnType<typeof setTimeout>;
}

const errorOf = (error: unknown): Error => (error instanceof Error ? error : new Error(String(error)));

/**
 * The desktop host's native media engine behind our media interface, driven over the host bridge.
 * The engine reports the whole room on the channel handed to `media.connect` after every change;
 * this object keeps the latest snapshot. Audio plays in the host (0..2 per participant), the
 * microphone chain runs there too, and there is no camera.
 */
export class HostMediaRoom implements MediaRoom {
  readonly maxVolume = 2;
  readonly supportsCamera = false;
  readonly processesMicrophone = true;

  private snapshot: MediaParticipant[] = [];
  private connection: HostConnection | null = null;
  /** The channel of the current connection; messages of any other (an older one) are ignored. */
  private channel: HostChannel | null = null;
  private attempt: Attempt | null = null;
  private leaving = false;
  private readonly changeListeners = new Set<() => void>();
  private readonly endListeners = new Set<() => void>();
  /** What the engine was last told, so repeated equal settings cost no bridge call. */
  private readonly sentVolumes = new Map<string, number>();
  private sentOutputDevice: string | null = null;

  constructor(private readonly connectTimeoutMs = HOST_CONNECT_TIMEOUT_MS) {}

  /** The engine's connection state from the latest snapshot (null before the first one). */
  get connectionState(): HostConnection | null {
    return this.connection;
  }

  connect(url: string, token: string, options: MediaConnectOptions): Promise<void> {
    this.leaving = false;
    this.settle(new Error('a newer connection replaced this one'));
    return new Promise<void>((resolve, reject) => {
      const channel: HostChannel = createChannel((message) => {
        if (this.channel === channel) this.receive(message);
      });
      this.channel = channel;
      const timer = setTimeout(() => {
        this.settle(new Error('the desktop media engine did not connect in time'));
        this.channel = null;
        hostMedia.disconnect().catch(() => undefined);
      }, this.connectTimeoutMs);
      this.attempt = { resolve, reject, timer };
      hostMedia
        .connect({
          url,
          token,
          publishMicrophone: options.publishMicrophone,
          maxAudioBitrate: options.maxAudioBitrate,
          channel,
        })
        .catch((error: unknown) => {
          if (this.channel === channel) this.channel = null;
          this.settle(errorOf(error));
        });
    });
  }

  /** Leaves the room. No end is reported for it; a host that cannot answer has no room to leave. */
  async disconnect(): Promise<void> {
    this.leaving = true;
    this.channel = null;
    this.settle(new Error('left before the media connection was made'));
    this.snapshot = [];
    this.connection = null;
    this.sentVolumes.clear();
    await hostMedia.disconnect().catch(() => undefined);
  }

  participants(): MediaParticipant[] {
    return this.snapshot;
  }

  onChange(listener: () => void): () => void {
    this.changeListeners.add(listener);
    return () => this.changeListeners.delete(listener);
  }

  onDisconnected(listener: () => void): () => void {
    this.endListeners.add(listener);
    return () => this.endListeners.delete(listener);
  }

  async setMicrophoneEnabled(enabled: boolean): Promise<void> {
    await hostMedia.setMicrophoneEnabled(enabled);
  }

  async setCameraEnabled(enabled: boolean): Promise<void> {
    if (enabled) throw new Error(NO_CAMERA);
  }

  attachCamera(): () => void {
    return () => undefined;
  }

  /** Playback gain 0..2 of a participant; a value that is not a number is ignored. */
  setVolume(identity: string, volume: number): void {
    if (!Number.isFinite(volume)) return;
    const clamped = Math.min(this.maxVolume, Math.max(0, volume));
    if (this.sentVolumes.get(identity) === clamped) return;
    this.sentVolumes.set(identity, clamped);
    hostMedia.setVolume(identity, clamped).catch(() => this.sentVolumes.delete(identity));
  }

  /** The audio never reaches the page: the engine's own gain goes above 100 %. */
  audioStreamOf(): MediaStream | null {
    return null;
  }

  async setOutputDevice(deviceId: string): Promise<void> {
    if (deviceId === this.sentOutputDevice) return;
    this.sentOutputDevice = deviceId;
    try {
      await hostMedia.setOutputDevice(deviceId);
    } catch (error) {
      this.sentOutputDevice = null;
      throw error;
    }
  }

  async setInputDevice(deviceId: string): Promise<void> {
    await hostMedia.setInputDevice(deviceId);
  }

  async setInputGain(percent: number): Promise<void> {
    if (!Number.isFinite(percent)) return;
    await hostMedia.setInputGain(Math.min(200, Math.max(0, percent)));
  }

  async setMicrophoneBitrate(bitsPerSecond: number): Promise<void> {
    await hostMedia.setMicrophoneBitrate(Math.max(0, Math.round(bitsPerSecond)));
  }

  async setMicrophoneProcessor(processor: MicrophoneProcessor | null): Promise<void> {
    if (processor) throw new Error(OWN_CHAIN);
  }

  private receive(raw: unknown): void {
    const message = parseHostRoomMessage(raw);
    if (!message || this.leaving) return;
    if (message.type === 'state') {
      this.snapshot = message.participants;
      this.connection = message.connection;
      if (message.connection === 'connected') this.settle(null);
      for (const listener of [...this.changeListeners]) listener();
      return;
    }
    this.channel = null;
    this.snapshot = [];
    this.connection = null;
    if (this.attempt) {
      this.settle(new Error(message.reason || 'the media connection failed'));
      return;
    }
    for (const listener of [...this.endListeners]) listener();
  }

  /** Ends the pending connect, if any: resolved with null, else rejected with `error`. */
  private settle(error: Error | null): void {
    const attempt = this.attempt;
    if (!attempt) return;
    this.attempt = null;
    clearTimeout(attempt.timer);
    if (error) attempt.reject(error);
    else attempt.resolve();
  }
}
