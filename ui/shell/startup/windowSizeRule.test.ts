import { afterEach, describe, expect, it } from 'vitest';
import { WindowSizeRule } from './windowSizeRule';
import { useWindowModeStore } from '../../core/layout';

function fakeHost() {
  const calls: [string, unknown][] = [];
  window.__KAVRIM_HOST__ = {
    invoke: async (command, args) => {
      calls.push([command, args]);
      if (command === 'window.set_resizable') throw new Error('refused');
      return null;
    },
    listen: async () => () => undefined,
    emit: async () => undefined,
    channel: () => ({ id: 1, onmessage: () => undefined, toJSON: () => ({ __kavrimChannel: 1 }) }),
  };
  return calls;
}

afterEach(() => {
  delete window.__KAVRIM_HOST__;
});

describe('window size follows the session', () => {
  it('a signed-out first evaluation changes nothing', () => {
    const calls = fakeHost();
    new WindowSizeRule().evaluate(false);
    expect(calls).toEqual([]);
  });

  it('signing in asks for "medium"; signing out shrinks, then signing in again grows', async () => {
    const calls = fakeHost();
    const rule = new WindowSizeRule();
    useWindowModeStore.setState({ mode: 'full' });

    rule.evaluate(true);
    rule.evaluate(true);
    expect(calls).toEqual([['set_window_mode', { mode: 'medium' }]]);
    expect(useWindowModeStore.getState().mode).toBe('medium');

    calls.length = 0;
    rule.evaluate(false);
    await Promise.resolve();
    // A refused step does not stop the ones after it.
    expect(calls).toEqual([
      ['window.set_decorations', { decorations: false }],
      ['window.set_resizable', { resizable: false }],
      ['window.set_min_size', { width: 580, height: 480 }],
      ['window.set_size', { width: 580, height: 480 }],
      ['window.center', undefined],
    ]);

    calls.length = 0;
    rule.evaluate(true);
    expect(calls).toEqual([['set_window_mode', { mode: 'medium' }]]);
  });
});
