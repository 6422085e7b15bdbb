/** One synthesised tone: a start gain falling exponentially to 0.001 over the duration. */
export interface Tone {
  frequency: number;
  /** When set, the frequency rises linearly to this over the duration. */
  endFrequency?: number;
  duration: number;
  wave: OscillatorType;
  gain: number;
  /** Seconds after the sound starts. */
  offset: number;
}

export interface SoundSpec {
  tones: Tone[];
  /** Scaled sounds follow the notification volume and are skipped at 0. */
  scaled: boolean;
}

const tone = (frequency: number, duration: number, wave: OscillatorType, gain: number, offset = 0): Tone => ({
  frequency,
  duration,
  wave,
  gain,
  offset,
});

export const SOUNDS = {
  join: { scaled: false, tones: [tone(440, 0.12, 'sine', 0.12), tone(587, 0.15, 'sine', 0.12, 0.1)] },
  leave: { scaled: false, tones: [tone(523, 0.12, 'sine', 0.1), tone(392, 0.18, 'sine', 0.1, 0.1)] },
  message: { scaled: true, tones: [tone(1047, 0.08, 'sine', 0.12), tone(1319, 0.1, 'sine', 0.7 * 0.12, 0.06)] },
  mention: {
    scaled: true,
    tones: [
      tone(659, 0.1, 'triangle', 0.15),
      tone(831, 0.1, 'triangle', 0.15, 0.08),
      tone(988, 0.14, 'triangle', 0.9 * 0.15, 0.16),
    ],
  },
  screenShare: { scaled: true, tones: [tone(880, 0.08, 'sine', 0.12), tone(1100, 0.1, 'sine', 0.8 * 0.12, 0.1)] },
  nav: { scaled: true, tones: [tone(800, 0.04, 'sine', 0.04)] },
  home: { scaled: true, tones: [{ ...tone(300, 0.08, 'sine', 0.06), endFrequency: 600 }] },
  toggle: { scaled: true, tones: [tone(700, 0.05, 'triangle', 0.05)] },
} satisfies Record<string, SoundSpec>;

export type SoundName = keyof typeof SOUNDS;
