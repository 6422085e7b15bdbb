import { describe, expect, it } from 'vitest';
import { latencyTone, measureLatency } from './latency';

describe('latency meter', () => {
  it.each([
    [null, 'muted'],
    [0, 'success'],
    [49, 'success'],
    [50, 'warning'],
    [99, 'warning'],
    [100, 'danger'],
    [2500, 'danger'],
  ] as const)('%s ms is %s', (ms, tone) => {
    expect(latencyTone(ms)).toBe(tone);
  });

  it('rounds the round trip to whole milliseconds and passes a failure on', async () => {
    const clock = [10, 42.6];
    expect(
      await measureLatency(
        async () => undefined,
        () => clock.shift()!,
      ),
    ).toBe(33);
    await expect(measureLatency(() => Promise.reject(new Error('offline')))).rejects.toThrow('offline');
  });
});
