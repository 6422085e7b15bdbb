import type { RedisConnection } from '../storage/redis.js';

/**
 * Slow-mode clocks: when a member last sent to a channel, per (channel, member). Every service
 * process must see the same clock, so with Redis each clock is a key that expires by itself; without
 * Redis (one process) it lives in memory.
 */
export interface SlowModeClock {
  /**
   * Starts the member's wait of `seconds` unless one is running. Answers 0 when it started (the
   * send may go ahead), else the milliseconds left of the running wait.
   */
  claim(channelId: string, userId: string, seconds: number): Promise<number>;
  /** Ends the member's wait early (the send it was started for did not happen). */
  release(channelId: string, userId: string): Promise<void>;
}

/** Most clocks held in memory at once; the oldest give way first. */
const MEMORY_MAX = 100_000;

export class MemorySlowModeClock implements SlowModeClock {
  private readonly ends = new Map<string, number>();

  async claim(channelId: string, userId: string, seconds: number): Promise<number> {
    const key = `${channelId}:${userId}`;
    const now = Date.now();
    const end = this.ends.get(key);
    if (end !== undefined && end > now) return end - now;
    this.ends.delete(key);
    if (this.ends.size >= MEMORY_MAX) this.prune(now);
    this.ends.set(key, now + seconds * 1000);
    return 0;
  }

  async release(channelId: string, userId: string): Promise<void> {
    this.ends.delete(`${channelId}:${userId}`);
  }

  private prune(now: number): void {
    for (const [key, end] of this.ends) if (end <= now) this.ends.delete(key);
    while (this.ends.size >= MEMORY_MAX) {
      const oldest = this.ends.keys().next().value;
      if (oldest === undefined) break;
      this.ends.delete(oldest);
    }
  }
}

/** `SET key NX PX`: only one process (and one request) starts a member's wait; `PTTL` tells the rest. */
export class RedisSlowModeClock implements SlowModeClock {
  constructor(private readonly redis: RedisConnection) {}

  async claim(channelId: string, userId: string, seconds: number): Promise<number> {
    const key = this.redis.key('slowmode', channelId, userId);
    const set = await this.redis.client.set(key, '1', {
      condition: 'NX',
      expiration: { type: 'PX', value: seconds * 1000 },
    });
    if (set !== null) return 0;
    const left = await this.redis.client.pTTL(key);
    // The key may have expired between the two calls: a wait of a moment is still a wait.
    return left > 0 ? left : 1;
  }

  async release(channelId: string, userId: string): Promise<void> {
    await this.redis.client.del(this.redis.key('slowmode', channelId, userId));
  }
}

export function slowModeClock(redis: RedisConnection | null): SlowModeClock {
  return redis ? new RedisSlowModeClock(redis) : new MemorySlowModeClock();
}
