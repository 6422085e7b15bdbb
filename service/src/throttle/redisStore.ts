import type { RedisConnection } from '../storage/redis.js';

// Counts and starts the window in one step, so that processes counting the same key at the same
// moment neither lose a count nor leave a counter without an end.
const HIT = `
local count = redis.call('INCR', KEYS[1])
if count == 1 then redis.call('PEXPIRE', KEYS[1], ARGV[1]) end
return {count, redis.call('PTTL', KEYS[1])}`;

/** The outcome of counting one attempt; the same shape as `ThrottleResult` of the throttle store. */
interface CountResult {
  allowed: boolean;
  count: number;
  retryAfterSeconds: number;
}

/**
 * Fixed-window counters in Redis, one key per counter that expires with its window: shared by
 * every process. It has the methods of `ThrottleStore` and serves wherever one is wanted.
 */
export class RedisThrottleStore {
  constructor(private readonly redis: RedisConnection) {}

  private key(key: string): string {
    return this.redis.key('throttle', key);
  }

  async hit(key: string, limit: number, windowMs: number): Promise<CountResult> {
    const reply = (await this.redis.client.eval(HIT, {
      keys: [this.key(key)],
      arguments: [String(windowMs)],
    })) as [number, number];
    return resultOf(Number(reply[0]), Number(reply[1]), limit);
  }

  async peek(key: string, limit: number): Promise<CountResult> {
    const [count, ttl] = await this.redis.client.multi().get(this.key(key)).pTTL(this.key(key)).exec();
    if (count === null || count === undefined) return { allowed: true, count: 0, retryAfterSeconds: 0 };
    return resultOf(Number(count), Number(ttl), limit);
  }

  async reset(key: string): Promise<void> {
    await this.redis.client.del(this.key(key));
  }
}

function resultOf(count: number, ttlMs: number, limit: number): CountResult {
  return { allowed: count <= limit, count, retryAfterSeconds: Math.max(1, Math.ceil(ttlMs / 1000)) };
}
