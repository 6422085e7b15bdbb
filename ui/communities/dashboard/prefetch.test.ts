import { describe, expect, it } from 'vitest';
import { startPrefetch, type PrefetchDeps } from './prefetch';

function fakeDeps(existing: string[] = []) {
  const log: string[] = [];
  let releaseFetch: (() => void) | null = null;
  const deps: PrefetchDeps = {
    join: (id) => log.push(`join ${id}`),
    leave: (id) => log.push(`leave ${id}`),
    hasMessages: (id) => existing.includes(id),
    fetchLatest: async (id, limit) => {
      log.push(`fetch ${id} ${limit}`);
      await new Promise<void>((r) => (releaseFetch = r));
      if (id === 'bad') throw new Error('refused');
      return { messages: [{ id: `${id}-new` }, { id: `${id}-old` }], nextCursor: 'c', hasMore: true };
    },
    store: (id, page) => log.push(`store ${id} ${page.messages.map((m) => m.id).join(',')}`),
    sleep: async (ms) => {
      log.push(`sleep ${ms}`);
    },
  };
  const release = async () => {
    for (let i = 0; i < 5 && !releaseFetch; i += 1) await Promise.resolve();
    const r = releaseFetch;
    releaseFetch = null;
    r?.();
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  };
  return { deps, log, release };
}

describe('dashboard prefetch', () => {
  it('holds every room, then fetches channels without messages one by one, oldest first, pausing between', async () => {
    const { deps, log, release } = fakeDeps(['b']);
    const run = startPrefetch(['a', 'b', 'bad', 'c'], deps);
    await release();
    await release();
    await release();
    await run.done;
    expect(log).toEqual([
      'join a',
      'join b',
      'join bad',
      'join c',
      'fetch a 5',
      'store a a-old,a-new',
      'sleep 200',
      'fetch bad 5',
      'sleep 200',
      'fetch c 5',
      'store c c-old,c-new',
    ]);
  });

  it('stops after the request in flight and releases every room once', async () => {
    const { deps, log, release } = fakeDeps();
    const run = startPrefetch(['a', 'b'], deps);
    run.stop();
    run.stop();
    await release();
    await run.done;
    expect(log).toEqual(['join a', 'join b', 'fetch a 5', 'leave a', 'leave b']);
  });
});
