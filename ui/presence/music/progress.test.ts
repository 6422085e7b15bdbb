import { describe, expect, it } from 'vitest';
import { formatTrackTime, positionAfterTick, progressPercent } from './progress';

describe('music progress', () => {
  it.each([
    ['advances while playing', { progressMs: 1000, durationMs: 10_000, isPlaying: true }, 1000, 3000, 4000],
    [
      'stays at the last position before the end',
      { progressMs: 9000, durationMs: 10_000, isPlaying: true },
      9900,
      1000,
      9900,
    ],
    ['stays far past the end', { progressMs: 9000, durationMs: 10_000, isPlaying: true }, 9900, 60_000, 9900],
    ['stays while paused', { progressMs: 5000, durationMs: 10_000, isPlaying: false }, 5000, 3000, 5000],
    ['stays without a known length', { progressMs: 5000, durationMs: 0, isPlaying: true }, 5000, 3000, 5000],
  ])('%s', (_case, activity, shown, elapsed, expected) => {
    expect(positionAfterTick(activity, shown, elapsed)).toBe(expected);
  });

  it('never passes the duration over a whole track of ticks', () => {
    const activity = { progressMs: 0, durationMs: 4500, isPlaying: true };
    let shown = activity.progressMs;
    for (let elapsed = 1000; elapsed <= 10_000; elapsed += 1000) {
      shown = positionAfterTick(activity, shown, elapsed);
      expect(shown).toBeLessThan(activity.durationMs);
    }
    expect(shown).toBe(4000);
  });

  it.each([
    [0, 1000, 0],
    [500, 1000, 50],
    [1500, 1000, 100],
    [10, 0, 0],
  ])('bar of %i over %i is %i %%', (position, duration, percent) => {
    expect(progressPercent(position, duration)).toBe(percent);
  });

  it.each([
    [0, '0:00'],
    [9_999, '0:09'],
    [65_000, '1:05'],
    [3_600_000, '60:00'],
  ])('writes %i ms as %s', (ms, text) => {
    expect(formatTrackTime(ms)).toBe(text);
  });
});
