/** The gate's fixed figures (48 kHz processing). */
export const GATE = {
  windowSamples: 2048,
  evaluationMs: 16,
  absoluteThresholdDb: -35,
  thresholdOffsetDb: 16,
  floorStartDb: -60,
  floorBandDb: 3,
  floorSmoothing: 0.995,
  holdMs: 120,
  openRampS: 0.005,
  closeRampS: 0.15,
  clampMs: 160,
  highPassHz: 85,
  lowPassHz: 4000,
  q: 0.707,
} as const;

/** One second-order filter section (direct form I), coefficients after the audio cookbook. */
class Biquad {
  private b0 = 0;
  private b1 = 0;
  private b2 = 0;
  private a1 = 0;
  private a2 = 0;
  private x1 = 0;
  private x2 = 0;
  private y1 = 0;
  private y2 = 0;

  constructor(kind: 'highpass' | 'lowpass', frequency: number, q: number, sampleRate: number) {
    const w = (2 * Math.PI * frequency) / sampleRate;
    const alpha = Math.sin(w) / (2 * q);
    const cos = Math.cos(w);
    const a0 = 1 + alpha;
    const edge = kind === 'highpass' ? (1 + cos) / 2 : (1 - cos) / 2;
    this.b0 = edge / a0;
    this.b1 = (kind === 'highpass' ? -(1 + cos) : 1 - cos) / a0;
    this.b2 = edge / a0;
    this.a1 = (-2 * cos) / a0;
    this.a2 = (1 - alpha) / a0;
  }

  next(x: number): number {
    const y = this.b0 * x + this.b1 * this.x1 + this.b2 * this.x2 - this.a1 * this.y1 - this.a2 * this.y2;
    this.x2 = this.x1;
    this.x1 = x;
    this.y2 = this.y1;
    this.y1 = y;
    return y;
  }
}

/** Root mean square of a window as dBFS; an all-zero window is minus infinity. */
export function levelDb(window: Float32Array): number {
  let sum = 0;
  for (let i = 0; i < window.length; i += 1) sum += window[i]! * window[i]!;
  return sum === 0 ? -Infinity : 10 * Math.log10(sum / window.length);
}

/**
 * The adaptive noise gate, sample by sample so that it can run on the audio thread: a band-limited
 * detector (85 Hz high-pass, 4 kHz low-pass) fills a 2048-sample window; every 16 ms the window's
 * level updates the noise floor (only from levels within 3 dB above it) and opens the gate at
 * max(-35, floor + 16) dBFS; it closes after 120 ms below. Gain moves in linear ramps (5 ms up,
 * 150 ms down) and is forced to exactly 0 160 ms after a close that still holds. The gain starts at
 * 0, so a silent input gives silence from the first sample. Nothing is allocated per block.
 */
export class NoiseGate {
  noiseFloor: number = GATE.floorStartDb;
  isOpen = false;
  /** The gain applied to the last sample. */
  gain = 0;
  private readonly window = new Float32Array(GATE.windowSamples);
  private cursor = 0;
  private readonly highPass: Biquad;
  private readonly lowPass: Biquad;
  private readonly evaluationSamples: number;
  private readonly holdSamples: number;
  private readonly clampSamples: number;
  private readonly openRampSamples: number;
  private readonly closeRampSamples: number;
  private clock = 0;
  private untilEvaluation: number;
  private lastAbove = -Infinity;
  private closedAt: number | null = null;
  private step = 0;
  private target = 0;

  constructor(readonly sampleRate = 48_000) {
    this.highPass = new Biquad('highpass', GATE.highPassHz, GATE.q, sampleRate);
    this.lowPass = new Biquad('lowpass', GATE.lowPassHz, GATE.q, sampleRate);
    this.evaluationSamples = Math.round((GATE.evaluationMs / 1000) * sampleRate);
    this.holdSamples = Math.round((GATE.holdMs / 1000) * sampleRate);
    this.clampSamples = Math.round((GATE.clampMs / 1000) * sampleRate);
    this.openRampSamples = Math.round(GATE.openRampS * sampleRate);
    this.closeRampSamples = Math.round(GATE.closeRampS * sampleRate);
    this.untilEvaluation = this.evaluationSamples;
  }

  /** The threshold the next evaluation uses, in dBFS. */
  get threshold(): number {
    return Math.max(GATE.absoluteThresholdDb, this.noiseFloor + GATE.thresholdOffsetDb);
  }

  /** Gates `input` into `output` (same length; may be the same array). */
  process(input: Float32Array, output: Float32Array): void {
    for (let i = 0; i < input.length; i += 1) {
      const x = input[i]!;
      this.window[this.cursor] = this.lowPass.next(this.highPass.next(x));
      this.cursor = (this.cursor + 1) % this.window.length;
      if (this.step !== 0) {
        this.gain += this.step;
        if ((this.step > 0 && this.gain >= this.target) || (this.step < 0 && this.gain <= this.target)) {
          this.gain = this.target;
          this.step = 0;
        }
      }
      output[i] = x * this.gain;
      this.clock += 1;
      if (--this.untilEvaluation === 0) {
        this.untilEvaluation = this.evaluationSamples;
        this.evaluate();
      }
      if (this.closedAt !== null && this.clock - this.closedAt >= this.clampSamples) {
        this.closedAt = null;
        this.gain = 0;
        this.step = 0;
      }
    }
  }

  private evaluate(): void {
    const level = levelDb(this.window);
    if (Number.isFinite(level) && level < this.noiseFloor + GATE.floorBandDb)
      this.noiseFloor = GATE.floorSmoothing * this.noiseFloor + (1 - GATE.floorSmoothing) * level;
    const wasOpen = this.isOpen;
    if (level >= this.threshold) {
      this.isOpen = true;
      this.lastAbove = this.clock;
    } else if (this.isOpen && this.clock - this.lastAbove >= this.holdSamples) {
      this.isOpen = false;
    }
    if (this.isOpen && !wasOpen) {
      // A pending clamp of an earlier close no longer applies.
      this.closedAt = null;
      this.rampTo(1, this.openRampSamples);
    } else if (!this.isOpen && wasOpen) {
      this.closedAt = this.clock;
      this.rampTo(0, this.closeRampSamples);
    }
  }

  private rampTo(target: number, samples: number): void {
    this.target = target;
    this.step = (target - this.gain) / samples;
    if (this.step === 0) this.gain = target;
  }
}
