import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSlowModeCountdown } from './slowMode';
import { createTypingReporter, TYPING_STOP_MS } from './typing';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('typing signal', () => {
  function reporter() {
    const sent: string[] = [];
    const typing = createTypingReporter({
      start: (c) => void sent.push(`start ${c}`),
      stop: (c) => void sent.push(`stop ${c}`),
    });
    return { sent, typing };
  }

  it('sends start on every keystroke and stop 3 s after the last one', () => {
    const { sent, typing } = reporter();
    typing.handleTyping('c1');
    vi.advanceTimersByTime(2000);
    typing.handleTyping('c1');
    vi.advanceTimersByTime(TYPING_STOP_MS - 1);
    expect(sent).toEqual(['start c1', 'start c1']);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual(['start c1', 'start c1', 'stop c1']);
    vi.advanceTimersByTime(10_000);
    expect(sent).toHaveLength(3);
  });

  it('stops the previous channel at once when typing moves to another', () => {
    const { sent, typing } = reporter();
    typing.handleTyping('c1');
    typing.handleTyping('c2');
    vi.advanceTimersByTime(TYPING_STOP_MS);
    expect(sent).toEqual(['start c1', 'stop c1', 'start c2', 'stop c2']);
  });
});

describe('slow-mode countdown', () => {
  it('counts 10 down to 0 in 10 seconds, then stops', () => {
    const values: number[] = [];
    const countdown = createSlowModeCountdown((s) => void values.push(s));
    countdown.start(10);
    vi.advanceTimersByTime(9_000);
    expect(values.at(-1)).toBe(1);
    vi.advanceTimersByTime(1_000);
    expect(values.at(-1)).toBe(0);
    vi.advanceTimersByTime(5_000);
    expect(values).toEqual([10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]);
  });

  it('a new value replaces a running countdown instead of running two', () => {
    const values: number[] = [];
    const countdown = createSlowModeCountdown((s) => void values.push(s));
    countdown.start(5);
    vi.advanceTimersByTime(2_000);
    countdown.start(3);
    vi.advanceTimersByTime(3_000);
    expect(values).toEqual([5, 4, 3, 3, 2, 1, 0]);
  });
});
