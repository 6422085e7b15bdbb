import crypto from 'node:crypto';
import type { RedisConnection } from './redis.js';

/**
 * Short-lived random values handed out by one request and used up by a later one (OAuth state
 * values and the like). With Redis the later request may reach any service process.
 */
export interface SingleUseTokens {
  /** A fresh value, good once until it expires. */
  issue(): Promise<string>;
  /** True when the value was issued, has not expired and was not used before; uses it up. */
  take(token: string): Promise<boolean>;
}

export interface SingleUseOptions {
  ttlMs: number;
  /** Most values held at once in memory: the oldest give way rather than memory growing. */
  max: number;
}

function freshToken(): string {
  return crypto.randomBytes(18).toString('base64url');
}

export class MemorySingleUseTokens implements SingleUseTokens {
  private readonly expiries = new Map<string, number>();

  constructor(private readonly options: SingleUseOptions) {}

  async issue(): Promise<string> {
    const now = Date.now();
    for (const [key, expires] of this.expiries) if (expires < now) this.expiries.delete(key);
    while (this.expiries.size >= this.options.max) {
      const oldest = this.expiries.keys().next().value;
      if (oldest === undefined) break;
      this.expiries.delete(oldest);
    }
    const token = freshToken();
    this.expiries.set(token, now + this.options.ttlMs);
    return token;
  }

  async take(token: string): Promise<boolean> {
    const expires = this.expiries.get(token);
    this.expiries.delete(token);
    return expires !== undefined && expires >= Date.now();
  }
}

/** Each value is a Redis key that expires by itself; taking it deletes it in the same step. */
export class RedisSingleUseTokens implements SingleUseTokens {
  constructor(
    private readonly redis: RedisConnection,
    private readonly purpose: string,
    private readonly options: SingleUseOptions,
  ) {}

  async issue(): Promise<string> {
    const token = freshToken();
    await this.redis.client.set(this.redis.key(this.purpose, token), '1', {
      expiration: { type: 'PX', value: this.options.ttlMs },
    });
    return token;
  }

  async take(token: string): Promise<boolean> {
    return (await this.redis.client.getDel(this.redis.key(this.purpose, token))) !== null;
  }
}

/** In Redis when the processes share one, else in this process. */
export function singleUseTokens(
  redis: RedisConnection | null,
  purpose: string,
  options: SingleUseOptions,
): SingleUseTokens {
  return redis ? new RedisSingleUseTokens(redis, purpose, options) : new MemorySingleUseTokens(options);
}
