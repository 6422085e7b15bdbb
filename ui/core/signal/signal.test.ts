import { describe, expect, it, vi } from 'vitest';
import { createSignal } from './signal';

describe('createSignal', () => {
  it('calls every listener with the payload; an unsubscribed one no more', () => {
    const signal = createSignal<[string, number]>('test');
    const a = vi.fn();
    const b = vi.fn();
    const offA = signal.subscribe(a);
    signal.subscribe(b);
    signal.emit('x', 1);
    offA();
    signal.emit('y', 2);
    expect(a.mock.calls).toEqual([['x', 1]]);
    expect(b.mock.calls).toEqual([
      ['x', 1],
      ['y', 2],
    ]);
    expect(signal.size).toBe(1);
  });

  it('keeps going past a throwing listener and lets a listener unsubscribe itself while emitting', () => {
    const signal = createSignal('test');
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const after = vi.fn();
    signal.subscribe(() => {
      throw new Error('boom');
    });
    const off = signal.subscribe(() => off());
    signal.subscribe(after);
    signal.emit();
    signal.emit();
    expect(after).toHaveBeenCalledTimes(2);
    expect(error).toHaveBeenCalledTimes(2);
    expect(signal.size).toBe(2);
    error.mockRestore();
  });
});
