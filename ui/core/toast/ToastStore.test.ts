import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from './ToastStore';

beforeEach(() => {
  vi.useFakeTimers();
  useToastStore.setState({ toasts: [] });
});
afterEach(() => vi.useRealTimers());

const ids = () => useToastStore.getState().toasts.map((t) => t.id);

describe('ToastStore', () => {
  it('gives run-wide counting ids and lets two toasts of the same instant expire 4000 ms later', () => {
    const { success, error } = useToastStore.getState();
    const first = Number(success('saved'));
    const second = error('failed');
    expect(second).toBe(String(first + 1));
    expect(useToastStore.getState().toasts.map((t) => [t.type, t.message])).toEqual([
      ['success', 'saved'],
      ['error', 'failed'],
    ]);
    vi.advanceTimersByTime(3999);
    expect(ids()).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(ids()).toEqual([]);
    // The counter does not restart when the list empties.
    expect(useToastStore.getState().info('again')).toBe(String(first + 2));
  });

  it.each([0, -5])('keeps a toast with duration %i until it is closed', (duration) => {
    const id = useToastStore.getState().addToast({ type: 'warning', message: 'sticky', duration });
    vi.advanceTimersByTime(60_000);
    expect(ids()).toEqual([id]);
    useToastStore.getState().removeToast(id);
    expect(ids()).toEqual([]);
  });

  it('honours a custom duration and tolerates closing before expiry', () => {
    const { addToast, removeToast } = useToastStore.getState();
    const a = addToast({ type: 'info', message: 'a', duration: 1000 });
    const b = addToast({ type: 'info', message: 'b' });
    removeToast(b);
    vi.advanceTimersByTime(1000);
    expect(ids()).toEqual([]);
    vi.advanceTimersByTime(5000);
    expect(ids()).toEqual([]);
    expect(a).not.toBe(b);
  });
});
