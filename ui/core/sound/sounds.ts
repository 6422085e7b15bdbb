import { useSettingsStore } from '../settings/SettingsStore';
import { SOUNDS, type SoundName, type Tone } from './tones';

/** The part of the Web Audio API the tone builder uses; tests hand in a recorder. */
export type AudioContextLike = Pick<AudioContext, 'currentTime' | 'destination' | 'createOscillator' | 'createGain'> & {
  state?: AudioContextState;
  resume?: () => Promise<void>;
};

let shared: AudioContextLike | null = null;
let factory: () => AudioContextLike = () => new AudioContext();

/** Replaces how the shared context is made (tests); drops the current one. */
export function setAudioContextFactory(make: () => AudioContextLike): void {
  factory = make;
  shared = null;
}

/** One output context for every interface sound, made on first use. */
function audioContext(): AudioContextLike {
  shared ??= factory();
  if (shared.state === 'suspended') void shared.resume?.().catch(() => undefined);
  return shared;
}

export function scheduleTone(ctx: AudioContextLike, t: Tone, gainScale: number): void {
  const start = ctx.currentTime + t.offset;
  const end = start + t.duration;
  const osc = ctx.createOscillator();
  const gain = ctx.createGain();
  osc.type = t.wave;
  osc.frequency.setValueAtTime(t.frequency, start);
  if (t.endFrequency !== undefined) osc.frequency.linearRampToValueAtTime(t.endFrequency, end);
  gain.gain.setValueAtTime(t.gain * gainScale, start);
  gain.gain.exponentialRampToValueAtTime(0.001, end);
  osc.connect(gain);
  gain.connect(ctx.destination);
  osc.start(start);
  osc.stop(end);
}

/** Plays a named sound under the current preferences, read at the moment of playing. */
export function playSound(name: SoundName): void {
  const { soundEnabled, notificationVolume } = useSettingsStore.getState();
  if (!soundEnabled) return;
  const spec = SOUNDS[name];
  const scale = spec.scaled ? notificationVolume / 100 : 1;
  if (!(scale > 0)) return;
  try {
    const ctx = audioContext();
    for (const t of spec.tones) scheduleTone(ctx, t, scale);
  } catch {
    // No audio output (or blocked by the browser): interface sounds are optional.
  }
}

export const playJoinSound = () => playSound('join');
export const playLeaveSound = () => playSound('leave');
export const playMessageSound = () => playSound('message');
export const playMentionSound = () => playSound('mention');
export const playScreenShareSound = () => playSound('screenShare');
export const playNavSound = () => playSound('nav');
export const playHomeSound = () => playSound('home');
export const playToggleSound = () => playSound('toggle');
