import { afterEach, describe, expect, it, vi } from 'vitest';
import { createChannel, emit, invoke, invokeQuietly, isInHost, listen, listenSafely, NOT_IN_HOST } from './bridge';
import { hostCommands, hostWindow } from './commands';
import type { KavrimHost } from './bridge';

function fakeHost(): KavrimHost & { calls: unknown[][]; handlers: Map<string, (p: unknown) => void> } {
  const calls: unknown[][] = [];
  const handlers = new Map<string, (p: unknown) => void>();
  return {
    calls,
    handlers,
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (command === 'boom') throw new Error('boom failed');
      return command === 'get_platform' ? 'linux' : null;
    }),
    listen: vi.fn(async (event: string, handler: (p: unknown) => void) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    }),
    emit: vi.fn(async () => undefined),
    channel: vi.fn((onMessage) => ({ id: 7, onmessage: onMessage, toJSON: () => ({ __kavrimChannel: 7 }) })),
  };
}

afterEach(() => {
  delete window.__KAVRIM_HOST__;
});

describe('outside the host', () => {
  it('reports "not in host" from every call', async () => {
    expect(isInHost()).toBe(false);
    await expect(invoke('get_platform')).rejects.toThrow(NOT_IN_HOST);
    await expect(listen('tray-click', () => undefined)).rejects.toThrow(NOT_IN_HOST);
    await expect(emit('x')).rejects.toThrow(NOT_IN_HOST);
    expect(() => createChannel(() => undefined)).toThrow(NOT_IN_HOST);
    await expect(hostWindow.maximize()).rejects.toThrow(NOT_IN_HOST);
  });

  it('quiet calls and safe listeners do nothing', () => {
    expect(() => invokeQuietly('window.hide')).not.toThrow();
    const stop = listenSafely('tray-click', () => undefined);
    expect(() => stop()).not.toThrow();
  });
});

describe('inside the host', () => {
  it('passes commands with their arguments and returns the result', async () => {
    const h = fakeHost();
    window.__KAVRIM_HOST__ = h;
    expect(isInHost()).toBe(true);
    expect(await hostCommands.getPlatform()).toBe('linux');
    await hostCommands.setWindowMode('medium');
    await hostWindow.setSize(580, 480);
    expect(h.calls).toEqual([
      ['get_platform', undefined],
      ['set_window_mode', { mode: 'medium' }],
      ['window.set_size', { width: 580, height: 480 }],
    ]);
  });

  it('swallows failures of quiet calls', async () => {
    window.__KAVRIM_HOST__ = fakeHost();
    invokeQuietly('boom');
    await new Promise((r) => setTimeout(r, 0));
  });

  it('a safe listener stopped before registration completes still unlistens', async () => {
    const h = fakeHost();
    window.__KAVRIM_HOST__ = h;
    const seen: unknown[] = [];
    const stop = listenSafely('tray-click', (p) => seen.push(p));
    stop();
    await new Promise((r) => setTimeout(r, 0));
    expect(h.handlers.has('tray-click')).toBe(false);

    listenSafely('tray-click', (p) => seen.push(p));
    await new Promise((r) => setTimeout(r, 0));
    h.handlers.get('tray-click')?.('medium');
    expect(seen).toEqual(['medium']);
  });
});
