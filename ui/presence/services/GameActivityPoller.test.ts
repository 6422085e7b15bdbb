import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PresenceActivityPayload } from '@kavrim/contract';
import { GAME_POLL_MS, GameActivityPoller } from './GameActivityPoller';

function setup(answers: (() => Promise<{ game_name: string } | null>)[]) {
  const published: PresenceActivityPayload[] = [];
  let call = 0;
  const poller = new GameActivityPoller({
    detect: () => answers[Math.min(call++, answers.length - 1)]!(),
    publish: (p) => published.push(p),
  });
  return { published, poller };
}

const game = (name: string) => () => Promise.resolve({ game_name: name });
const none = () => Promise.resolve(null);
const failing = () => Promise.reject(new Error('host error'));

describe('GameActivityPoller', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('publishes each change once: the same game twice is one event, its end one with nulls', async () => {
    const { published, poller } = setup([game('Valorant'), game('Valorant'), none, none]);
    poller.start();
    await vi.advanceTimersByTimeAsync(GAME_POLL_MS * 3);
    expect(published).toEqual([
      { activity: 'Valorant', details: 'Playing Valorant' },
      { activity: null, details: null },
    ]);
  });

  it('publishes nothing at all while the host command fails, and keeps polling', async () => {
    const { published, poller } = setup([failing, failing, failing, game('Dota 2')]);
    poller.start();
    await vi.advanceTimersByTimeAsync(GAME_POLL_MS * 2);
    expect(published).toEqual([]);
    await vi.advanceTimersByTimeAsync(GAME_POLL_MS);
    expect(published).toEqual([{ activity: 'Dota 2', details: 'Playing Dota 2' }]);
  });

  it('clears a published game on stop, and ignores an answer that arrives after it', async () => {
    let answer: (value: { game_name: string }) => void = () => undefined;
    const late = () => new Promise<{ game_name: string }>((resolve) => (answer = resolve));
    const { published, poller } = setup([game('Valorant'), late]);
    poller.start();
    await vi.advanceTimersByTimeAsync(GAME_POLL_MS);
    poller.stop();
    answer({ game_name: 'Dota 2' });
    await vi.advanceTimersByTimeAsync(GAME_POLL_MS * 2);
    expect(published).toEqual([
      { activity: 'Valorant', details: 'Playing Valorant' },
      { activity: null, details: null },
    ]);
  });
});
