import { beforeEach, describe, expect, it } from 'vitest';
import { playSound, setAudioContextFactory, type AudioContextLike } from './sounds';
import { useSettingsStore } from '../settings/SettingsStore';
import type { SoundName } from './tones';

interface Scheduled {
  wave: string;
  frequency: [string, number, number][];
  gain: [string, number, number][];
  start: number;
  stop: number;
}

/** Records what the tone builder asks of the audio graph. */
function recordingContext(now = 10) {
  const tones: Scheduled[] = [];
  const param = (log: [string, number, number][]) => ({
    setValueAtTime: (v: number, t: number) => log.push(['set', v, t]),
    linearRampToValueAtTime: (v: number, t: number) => log.push(['linear', v, t]),
    exponentialRampToValueAtTime: (v: number, t: number) => log.push(['exp', v, t]),
  });
  const ctx = {
    currentTime: now,
    destination: {},
    createOscillator: () => {
      const tone: Scheduled = { wave: '', frequency: [], gain: [], start: -1, stop: -1 };
      tones.push(tone);
      return {
        set type(w: string) {
          tone.wave = w;
        },
        frequency: param(tone.frequency),
        connect: () => undefined,
        start: (t: number) => (tone.start = t),
        stop: (t: number) => (tone.stop = t),
        _tone: tone,
      };
    },
    createGain: () => ({ gain: param(tones[tones.length - 1]!.gain), connect: () => undefined }),
  };
  return { ctx: ctx as unknown as AudioContextLike, tones };
}

const round = (n: number) => Math.round(n * 1e6) / 1e6;
/** [frequency, duration, wave, gain, offset] per tone, as the table of sounds reads. */
const summary = (tones: Scheduled[], now = 10) =>
  tones.map((t) => [t.frequency[0]![1], round(t.stop - t.start), t.wave, round(t.gain[0]![1]), round(t.start - now)]);

let rec: ReturnType<typeof recordingContext>;
let made = 0;

beforeEach(() => {
  rec = recordingContext();
  made = 0;
  setAudioContextFactory(() => {
    made += 1;
    return rec.ctx;
  });
  useSettingsStore.setState({ soundEnabled: true, notificationVolume: 100 });
});

describe('interface sounds', () => {
  it.each<[SoundName, (string | number)[][]]>([
    [
      'join',
      [
        [440, 0.12, 'sine', 0.12, 0],
        [587, 0.15, 'sine', 0.12, 0.1],
      ],
    ],
    [
      'leave',
      [
        [523, 0.12, 'sine', 0.1, 0],
        [392, 0.18, 'sine', 0.1, 0.1],
      ],
    ],
    [
      'message',
      [
        [1047, 0.08, 'sine', 0.12, 0],
        [1319, 0.1, 'sine', 0.084, 0.06],
      ],
    ],
    [
      'mention',
      [
        [659, 0.1, 'triangle', 0.15, 0],
        [831, 0.1, 'triangle', 0.15, 0.08],
        [988, 0.14, 'triangle', 0.135, 0.16],
      ],
    ],
    [
      'screenShare',
      [
        [880, 0.08, 'sine', 0.12, 0],
        [1100, 0.1, 'sine', 0.096, 0.1],
      ],
    ],
    ['nav', [[800, 0.04, 'sine', 0.04, 0]]],
    ['home', [[300, 0.08, 'sine', 0.06, 0]]],
    ['toggle', [[700, 0.05, 'triangle', 0.05, 0]]],
  ])('%s schedules its tones', (name, expected) => {
    playSound(name);
    expect(summary(rec.tones)).toEqual(expected);
    for (const t of rec.tones) {
      // Each tone falls exponentially to 0.001 at its end.
      expect(t.gain[1]).toEqual(['exp', 0.001, t.stop]);
    }
  });

  it('the home sound rises linearly from 300 to 600 Hz over its length', () => {
    playSound('home');
    const [tone] = rec.tones;
    expect(tone!.frequency).toEqual([
      ['set', 300, 10],
      ['linear', 600, tone!.stop],
    ]);
  });

  it('scales only the scaled sounds by the notification volume', () => {
    useSettingsStore.setState({ notificationVolume: 50 });
    playSound('message');
    playSound('join');
    expect(rec.tones.map((t) => round(t.gain[0]![1]))).toEqual([0.06, 0.042, 0.12, 0.12]);
  });

  it('with volume 0 message sounds are silent but join and leave still play', () => {
    useSettingsStore.setState({ notificationVolume: 0 });
    playSound('message');
    playSound('mention');
    expect(rec.tones).toHaveLength(0);
    playSound('join');
    playSound('leave');
    expect(rec.tones).toHaveLength(4);
  });

  it('plays nothing with sounds switched off', () => {
    useSettingsStore.setState({ soundEnabled: false });
    for (const name of ['join', 'message', 'toggle'] as SoundName[]) playSound(name);
    expect(rec.tones).toHaveLength(0);
    expect(made).toBe(0);
  });

  it('creates one audio context on first use and reuses it', () => {
    playSound('nav');
    playSound('toggle');
    playSound('join');
    expect(made).toBe(1);
  });

  it('ignores a sound that cannot be played', () => {
    setAudioContextFactory(() => {
      throw new Error('no audio device');
    });
    expect(() => playSound('join')).not.toThrow();
  });
});
