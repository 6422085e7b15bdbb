// Tone bursts for the latency run and the onsets found in a stereo recording of them.
import { RATE } from './pulse.mjs';

const BURST_MS = 200;
const PERIOD_MS = 1000;
const LEAD_MS = 1000;

/**
 * `count` loud 1 kHz bursts (-6 dBFS, 200 ms) one second apart after a second of silence, as mono
 * S16LE at RATE. Loud, so the microphone chain's noise gate opens at its first evaluation.
 */
export function burstTrain(count) {
  const samples = Math.round(((LEAD_MS + count * PERIOD_MS) * RATE) / 1000);
  const pcm = Buffer.alloc(samples * 2);
  for (let k = 0; k < count; k += 1) {
    const start = Math.round(((LEAD_MS + k * PERIOD_MS) * RATE) / 1000);
    for (let i = 0; i < (BURST_MS * RATE) / 1000; i += 1)
      pcm.writeInt16LE(Math.round(16384 * Math.sin((2 * Math.PI * 1000 * i) / RATE)), (start + i) * 2);
  }
  return pcm;
}

/**
 * Onsets in a stereo S16LE recording: each burst's start on the left channel (the reference, after
 * 300 ms of quiet) and the first sample past `threshold` on the right channel within the following
 * 900 ms. Answers [{at, latencyMs}] with latencyMs null where nothing came out.
 */
export function onsets(pcm, { threshold = 0.03 } = {}) {
  const frames = Math.floor(pcm.length / 4);
  const left = (i) => Math.abs(pcm.readInt16LE(i * 4)) / 32768;
  const right = (i) => Math.abs(pcm.readInt16LE(i * 4 + 2)) / 32768;
  const quiet = (300 * RATE) / 1000;
  const window = (900 * RATE) / 1000;
  const found = [];
  let lastLoud = -Infinity;
  for (let i = 0; i < frames; i += 1) {
    if (left(i) < 0.1) continue;
    if (i - lastLoud > quiet) {
      let out = null;
      for (let j = i; j < Math.min(frames, i + window); j += 1)
        if (right(j) >= threshold) {
          out = j;
          break;
        }
      found.push({ at: i / RATE, latencyMs: out === null ? null : ((out - i) * 1000) / RATE });
    }
    lastLoud = i;
  }
  return found;
}
