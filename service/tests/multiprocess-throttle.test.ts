import crypto from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { sharedBackends } from './harness.js';
import { openRedis, type RedisConnection } from '../src/storage/redis.js';
import { RedisThrottleStore } from '../src/throttle/redisStore.js';

// Throttle counters shared through the real Redis of the cluster run: two processes (each its own
// connections) count against one limit.

const opened: RedisConnection[] = [];
let first: RedisThrottleStore;
let second: RedisThrottleStore;

describe.skipIf(!sharedBackends.redisUrl)('throttles shared through Redis', () => {
  beforeAll(async () => {
    const prefix = `t_${crypto.randomBytes(4).toString('hex')}`;
    opened.push(await openRedis(sharedBackends.redisUrl!, prefix), await openRedis(sharedBackends.redisUrl!, prefix));
    [first, second] = opened.map((redis) => new RedisThrottleStore(redis)) as [RedisThrottleStore, RedisThrottleStore];
  });

  afterAll(async () => {
    for (const redis of opened) await redis.close();
  });

  it('counts attempts made on different processes against one limit', async () => {
    const results = await Promise.all(
      Array.from({ length: 6 }, (_, i) => (i % 2 === 0 ? first : second).hit('login:1.2.3.4', 5, 60_000)),
    );
    expect(results.map((r) => r.count).sort((a, b) => a - b)).toEqual([1, 2, 3, 4, 5, 6]);
    expect(results.filter((r) => !r.allowed)).toHaveLength(1);
    const peeked = await second.peek('login:1.2.3.4', 5);
    expect(peeked).toMatchObject({ allowed: false, count: 6 });
    expect(peeked.retryAfterSeconds).toBeGreaterThan(0);
    expect(peeked.retryAfterSeconds).toBeLessThanOrEqual(60);
  });

  it('starts afresh after the window and after a reset, on every process', async () => {
    await first.hit('codes:a@example.test', 1, 150);
    expect((await second.hit('codes:a@example.test', 1, 150)).allowed).toBe(false);
    await new Promise((r) => setTimeout(r, 250));
    expect(await second.hit('codes:a@example.test', 1, 150)).toMatchObject({ allowed: true, count: 1 });

    await first.hit('login:5.6.7.8', 1, 60_000);
    await second.reset('login:5.6.7.8');
    expect(await first.peek('login:5.6.7.8', 1)).toEqual({ allowed: true, count: 0, retryAfterSeconds: 0 });
  });
});
