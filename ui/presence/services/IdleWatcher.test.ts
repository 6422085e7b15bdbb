import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PresenceUpdatePayload, UserStatus } from '@kavrim/contract';
import { IDLE_AFTER_MS, IdleWatcher } from './IdleWatcher';

function setup(initial: UserStatus, connected = true) {
  const target = new EventTarget();
  const published: PresenceUpdatePayload[] = [];
  const own = { status: initial as UserStatus };
  const watcher = new IdleWatcher({
    target: target as unknown as Window,
    isConnected: () => connected,
    ownStatus: () => own.status,
    publish: (p) => published.push(p),
  });
  watcher.start();
  return { target, published, own, watcher, input: (type = 'mousemove') => target.dispatchEvent(new Event(type)) };
}

describe('IdleWatcher', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('publishes an automatic idle after exactly five minutes, and online on the next input', () => {
    const { published, own, input } = setup('ONLINE');
    vi.advanceTimersByTime(IDLE_AFTER_MS - 1);
    expect(published).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(published).toEqual([{ status: 'IDLE', auto: true }]);
    own.status = 'IDLE'; // the service's answer
    input();
    expect(published).toEqual([{ status: 'IDLE', auto: true }, { status: 'ONLINE' }]);
  });

  it.each(['keydown', 'mousedown', 'touchstart', 'scroll', 'click', 'focus'])('counts %s as input', (type) => {
    const { published, input } = setup('ONLINE');
    vi.advanceTimersByTime(IDLE_AFTER_MS - 10);
    input(type);
    vi.advanceTimersByTime(IDLE_AFTER_MS - 10);
    expect(published).toEqual([]);
  });

  it.each<UserStatus>(['DO_NOT_DISTURB', 'IDLE', 'OFFLINE', 'IN_GAME'])('never changes a user shown %s', (status) => {
    const { published, input } = setup(status);
    vi.advanceTimersByTime(IDLE_AFTER_MS * 3);
    input();
    vi.advanceTimersByTime(IDLE_AFTER_MS * 3);
    expect(published).toEqual([]);
  });

  it('leaves a user who picked do-not-disturb while auto-idle alone on the next input', () => {
    const { published, own, input } = setup('ONLINE');
    vi.advanceTimersByTime(IDLE_AFTER_MS);
    own.status = 'DO_NOT_DISTURB';
    input();
    expect(published).toEqual([{ status: 'IDLE', auto: true }]);
  });

  it('publishes nothing without a connection, and nothing after stop', () => {
    const offline = setup('ONLINE', false);
    vi.advanceTimersByTime(IDLE_AFTER_MS * 2);
    expect(offline.published).toEqual([]);

    const stopped = setup('ONLINE');
    stopped.watcher.stop();
    vi.advanceTimersByTime(IDLE_AFTER_MS * 2);
    stopped.input();
    expect(stopped.published).toEqual([]);
  });
});
