import { useSettingsStore } from '../../core/settings';
import { useUserVolumeStore } from '../store/UserVolumeStore';
import { useVoiceStore } from '../store/VoiceStore';
import type { MediaRoom, MicrophoneProcessor } from '../../core/media';
import { bitrateCeiling, playbackOf } from './playbackRules';

/** How long after the media connection exists the microphone chain goes in. */
export const CHAIN_DELAY_MS = 300;

export type RoomProcessor = MicrophoneProcessor & { setInputGain(percent: number): void };

const defaultProcessor = async (): Promise<RoomProcessor> =>
  (await import('../chain/defaultProcessor')).roomMicrophoneProcessor();

/** A second playback path for a participant played above 100 %. */
interface Boost {
  context: AudioContext;
  gain: GainNode;
}

/**
 * Runs while a room's media connection exists: mirrors participants, speakers and microphone
 * states into `VoiceStore`, applies mute, plays each participant at its volume (crowd factor,
 * per-user volume, gain above 100 %: a graph of the page, or the room's own gain where its
 * `maxVolume` allows), routes input and output to the chosen devices, puts the microphone chain
 * in (or hands the input gain to a room that runs its own) and lowers the microphone's bitrate in
 * crowded rooms.
 */
export class VoiceAudioController {
  private readonly stops: (() => void)[] = [];
  private readonly boosts = new Map<string, Boost>();
  private ceiling: number | null = null;
  private chainTimer: ReturnType<typeof setTimeout> | null = null;
  private processor: RoomProcessor | null = null;
  private chainTried = false;
  private stopped = false;

  constructor(
    private readonly room: MediaRoom,
    private readonly makeProcessor: () => Promise<RoomProcessor> = defaultProcessor,
  ) {}

  /**
   * `microphonePublished`: whether the connection published the microphone at join. A mute
   * toggled while the connection was being made is applied now, so what the others hear always
   * follows the button.
   */
  start(microphonePublished: boolean): void {
    this.stops.push(this.room.onChange(() => this.sync()));
    let lastMuted = !microphonePublished;
    let cameraOn = useVoiceStore.getState().isCameraOn;
    if (cameraOn) this.applyCamera(true);
    if (useVoiceStore.getState().isMuted !== lastMuted) {
      lastMuted = useVoiceStore.getState().isMuted;
      this.room.setMicrophoneEnabled(!lastMuted).catch(() => undefined);
    }
    this.stops.push(
      useVoiceStore.subscribe((s) => {
        if (s.isMuted !== lastMuted) {
          lastMuted = s.isMuted;
          this.room
            .setMicrophoneEnabled(!s.isMuted)
            .then(() => (s.isMuted ? undefined : this.insertChain()))
            .catch(() => undefined);
        }
        if (s.isCameraOn !== cameraOn) {
          cameraOn = s.isCameraOn;
          this.applyCamera(cameraOn);
        }
        this.applyVolumes();
      }),
    );
    let { inputVolume, audioInputDevice } = useSettingsStore.getState();
    if (this.room.processesMicrophone) this.room.setInputGain(inputVolume).catch(() => undefined);
    if (audioInputDevice !== 'default') this.room.setInputDevice(audioInputDevice).catch(() => undefined);
    this.stops.push(
      useSettingsStore.subscribe((settings) => {
        if (settings.inputVolume !== inputVolume) {
          inputVolume = settings.inputVolume;
          if (this.room.processesMicrophone) this.room.setInputGain(inputVolume).catch(() => undefined);
          else this.processor?.setInputGain(inputVolume);
        }
        if (settings.audioInputDevice !== audioInputDevice) {
          audioInputDevice = settings.audioInputDevice;
          this.room.setInputDevice(audioInputDevice).catch(() => undefined);
        }
        this.applyVolumes();
      }),
    );
    if (!lastMuted && !this.room.processesMicrophone)
      this.chainTimer = setTimeout(() => void this.insertChain(), CHAIN_DELAY_MS);
    this.stops.push(useUserVolumeStore.subscribe(() => this.applyVolumes()));
    this.sync();
  }

  stop(): void {
    this.stopped = true;
    if (this.chainTimer) clearTimeout(this.chainTimer);
    void this.processor?.stop();
    this.processor = null;
    for (const stop of this.stops.splice(0)) stop();
    for (const identity of [...this.boosts.keys()]) this.dropBoost(identity);
  }

  /**
   * Puts the microphone chain in once per connection, as soon as a microphone is published. A
   * chain that fails leaves the raw microphone (the processor has told the user). A room that runs
   * its own chain gets none from the page.
   */
  private async insertChain(): Promise<void> {
    this.chainTimer = null;
    if (this.chainTried || this.stopped || this.room.processesMicrophone) return;
    this.chainTried = true;
    try {
      const processor = await this.makeProcessor();
      if (this.stopped) return;
      await this.room.setMicrophoneProcessor(processor);
      if (this.stopped) void processor.stop();
      else this.processor = processor;
    } catch {
      // the raw microphone keeps being sent
    }
  }

  /** Publishes or stops the camera; a camera that cannot start turns the button off again. */
  private applyCamera(on: boolean): void {
    const limits = useVoiceStore.getState().qualityLimits;
    const capture = limits
      ? { width: limits.maxVideoWidth, height: limits.maxVideoHeight, fps: limits.maxVideoFps }
      : undefined;
    this.room.setCameraEnabled(on, on ? capture : undefined).catch(() => {
      if (on && !this.stopped) useVoiceStore.getState().set({ isCameraOn: false });
    });
  }

  private sync(): void {
    const everyone = this.room.participants();
    const local = everyone.find((p) => p.isLocal);
    const ids = everyone.map((p) => p.identity);
    const participants = local ? [local.identity, ...ids.filter((id) => id !== local.identity)] : ids;
    const sharer = everyone.find((p) => p.sharingScreen);
    const speaking = everyone.filter((p) => p.isSpeaking).map((p) => p.identity);
    useVoiceStore.getState().set({
      participants,
      mutedParticipants: everyone.filter((p) => !p.microphoneEnabled).map((p) => p.identity),
      activeSpeakerId: speaking[0] ?? null,
      speakingParticipants: speaking,
      cameraParticipants: everyone.filter((p) => p.cameraOn).map((p) => p.identity),
      screenSharerName: sharer ? sharer.name || sharer.identity.slice(0, 8) : null,
    });
    this.applyVolumes();
    const device = useSettingsStore.getState().audioOutputDevice;
    if (device && device !== 'default') this.room.setOutputDevice(device).catch(() => undefined);
    const next = bitrateCeiling(useVoiceStore.getState().qualityLimits?.maxAudioBitrate, everyone.length);
    if (next !== this.ceiling) {
      this.ceiling = next;
      this.room.setMicrophoneBitrate(next).catch(() => undefined);
    }
  }

  private applyVolumes(): void {
    const everyone = this.room.participants();
    const { isDeafened } = useVoiceStore.getState();
    const { outputVolume } = useSettingsStore.getState();
    const { volumes } = useUserVolumeStore.getState();
    const present = new Set<string>();
    for (const p of everyone) {
      if (p.isLocal) continue;
      present.add(p.identity);
      const { element, boost } = playbackOf({
        deafened: isDeafened,
        userVolume: volumes[p.identity],
        outputVolume,
        participantCount: everyone.length,
      });
      if (this.room.maxVolume > 1) {
        // The room amplifies itself: no second path in the page.
        this.room.setVolume(p.identity, Math.min(this.room.maxVolume, boost ?? element));
        continue;
      }
      this.room.setVolume(p.identity, element);
      if (boost === null) this.dropBoost(p.identity);
      else this.setBoost(p.identity, boost);
    }
    for (const identity of [...this.boosts.keys()]) if (!present.has(identity)) this.dropBoost(identity);
  }

  private setBoost(identity: string, gain: number): void {
    const known = this.boosts.get(identity);
    if (known) {
      known.gain.gain.value = gain;
      return;
    }
    const stream = this.room.audioStreamOf(identity);
    if (!stream || typeof AudioContext === 'undefined') return;
    const context = new AudioContext();
    const node = context.createGain();
    node.gain.value = gain;
    context.createMediaStreamSource(stream).connect(node).connect(context.destination);
    this.boosts.set(identity, { context, gain: node });
  }

  private dropBoost(identity: string): void {
    const boost = this.boosts.get(identity);
    if (!boost) return;
    this.boosts.delete(identity);
    boost.context.close().catch(() => undefined);
  }
}
