import { describe, expect, it } from 'vitest';
import type { UserCardRecord } from '@kavrim/contract';
import { placeCard, USER_CARD_CACHE_MS, UserCardCache } from './userCardCache';

describe('user card cache', () => {
  it('reuses a loaded record for 30 s across cards, asks again after, and keeps no failure', async () => {
    let clock = 0;
    const asked: string[] = [];
    let fail = false;
    const cache = new UserCardCache(
      async (id) => {
        asked.push(id);
        if (fail) throw new Error('offline');
        return { id, username: `${id}-${asked.length}` } as UserCardRecord;
      },
      () => clock,
    );

    expect((await cache.load('u1')).username).toBe('u1-1');
    clock = USER_CARD_CACHE_MS - 1;
    expect((await cache.load('u1')).username).toBe('u1-1');
    expect(cache.cached('u1')?.username).toBe('u1-1');
    clock = USER_CARD_CACHE_MS;
    expect(cache.cached('u1')).toBeNull();
    fail = true;
    await expect(cache.load('u1')).rejects.toThrow('offline');
    fail = false;
    expect((await cache.load('u1')).username).toBe('u1-3');
    expect(asked).toEqual(['u1', 'u1', 'u1']);
  });
});

describe('user card placement', () => {
  const view = { width: 1000, height: 800 };
  const size = { width: 300, height: 400 };
  it.each([
    ['at the pointer', { x: 100, y: 100 }, { left: 100, top: 100 }],
    ['left of the pointer near the right edge', { x: 900, y: 100 }, { left: 592, top: 100 }],
    ['up to the bottom margin near the bottom', { x: 100, y: 700 }, { left: 100, top: 392 }],
    ['never closer than 8 px to the left edge', { x: 250, y: 100 }, { left: 250, top: 100 }],
    ['never closer than 8 px to the top edge', { x: 0, y: 0 }, { left: 8, top: 8 }],
  ])('%s', (_case, at, expected) => {
    expect(placeCard(at, size, view)).toEqual(expected);
  });

  it('keeps 8 px from the left when a wide card is pushed left', () => {
    expect(placeCard({ x: 200, y: 10 }, { width: 900, height: 100 }, view)).toEqual({ left: 8, top: 10 });
  });
});
