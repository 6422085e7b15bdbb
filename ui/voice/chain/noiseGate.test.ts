import { describe, expect, it } from 'vitest';
import { GATE, levelDb, NoiseGate } from './noiseGate';

const RATE = 48_000;
const ms = (n: number) => Math.round((n / 1000) * RATE);

/** A 1 kHz sine (inside the detector's band) whose level is `db` dBFS, for `length` samples. */
function tone(db: number, length: number, phase = 0): Float32Array {
  const amplitude = Math.SQRT2 * 10 ** (db / 20);
  return Float32Array.from({ length }, (_, i) => amplitude * Math.sin((2 * Math.PI * 1000 * (i + phase)) / RATE));
}

/** Runs the gate over segments of [dBFS or null for silence, milliseconds] in 128-sample blocks. */
function run(gate: NoiseGate, segments: [number | null, number][]) {
  const gains: number[] = [];
  const out: number[] = [];
  let done = 0;
  for (const [db, length] of segments) {
    const input = db === null ? new Float32Array(ms(length)) : tone(db, ms(length), done);
    for (let at = 0; at < input.length; at += 128) {
      const block = input.subarray(at, at + 128);
      const output = new Float32Array(block.length);
      gate.process(block, output);
      for (const v of output) out.push(v);
      gains.push(gate.gain);
    }
    done += input.length;
  }
  return { gains, out };
}

describe('noise gate', () => {
  it('measures a window as dBFS, silence as minus infinity', () => {
    expect(levelDb(new Float32Array(2048))).toBe(-Infinity);
    expect(levelDb(tone(-30, 2048))).toBeCloseTo(-30, 0);
  });

  it('keeps a silent input silent from the first sample', () => {
    const gate = new NoiseGate(RATE);
    const { out } = run(gate, [[null, 500]]);
    expect(out.every((v) => v === 0)).toBe(true);
    expect(gate.isOpen).toBe(false);
    expect(gate.noiseFloor).toBe(GATE.floorStartDb);
  });

  it.each([
    // level, floor after 2 s (close to), gate open at the end
    { db: -50, floor: -60, open: false, why: 'steady noise above floor + 3 dB never raises it' },
    { db: -20, floor: -60, open: true, why: 'a loud sound never raises the floor' },
    { db: -59, floor: -59.4, open: false, why: 'quiet noise pulls the floor towards itself' },
  ])('$db dBFS: $why', ({ db, floor, open }) => {
    const gate = new NoiseGate(RATE);
    run(gate, [[db, 2000]]);
    expect(gate.noiseFloor).toBeCloseTo(floor, 0);
    expect(gate.threshold).toBe(-35);
    expect(gate.isOpen).toBe(open);
  });

  it('opens on speech within one evaluation and ramps up in 5 ms', () => {
    const gate = new NoiseGate(RATE);
    run(gate, [[-50, 300]]);
    expect(gate.isOpen).toBe(false);
    // The 2048-sample window needs the speech to fill most of it before one 16 ms evaluation sees it.
    const { gains } = run(gate, [[-30, 2 * GATE.evaluationMs + 5]]);
    expect(gate.isOpen).toBe(true);
    expect(gains.at(-1)).toBe(1);
  });

  it('holds for 120 ms after the level falls, then ramps down over 150 ms and is exactly 0 after 160 ms', () => {
    const gate = new NoiseGate(RATE);
    run(gate, [[-20, 200]]);
    expect(gate.gain).toBe(1);
    // The window still holds speech for ~43 ms after it stops; the hold counts from the last loud evaluation.
    const { gains } = run(gate, [[null, 500]]);
    const closing = gains.findIndex((g) => g < 1);
    const shut = gains.findIndex((g) => g === 0);
    expect(closing * 128).toBeGreaterThanOrEqual(ms(GATE.holdMs));
    // Linear: about half way after 75 ms, exactly 0 by the clamp at 160 ms (within one block).
    expect(gains[closing + Math.round(ms(75) / 128)]).toBeCloseTo(0.5, 1);
    expect((shut - closing) * 128).toBeLessThanOrEqual(ms(GATE.clampMs) + 128);
    expect(gains.slice(shut).every((g) => g === 0)).toBe(true);
  });

  it('reopening 100 ms after a close ramps back up and is not forced to 0 by the pending clamp', () => {
    const gate = new NoiseGate(RATE);
    run(gate, [[-20, 200]]);
    let closing = 0;
    while (gate.isOpen) {
      run(gate, [[null, 1]]);
      closing += 1;
      expect(closing).toBeLessThan(400);
    }
    run(gate, [[null, 100]]);
    expect(gate.gain).toBeGreaterThan(0);
    const back = run(gate, [[-20, 200]]);
    expect(gate.isOpen).toBe(true);
    expect(Math.min(...back.gains.slice(-50))).toBe(1);
  });
});
