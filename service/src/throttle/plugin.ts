import fp from 'fastify-plugin';
import fastifyRateLimit from '@fastify/rate-limit';
import type { FastifyContextConfig, FastifyInstance, FastifyPluginAsync } from 'fastify';
import { apiError } from '../errors/catalogue.js';
import { MemoryThrottleStore, type ThrottleStore } from './store.js';

const MINUTE_MS = 60_000;

/**
 * Throttles: per client through @fastify/rate-limit (routes opt in with `perClientLimit`), per
 * address through `app.throttles` (a `ThrottleStore`). Both answer 429 "RATE_LIMITED" with
 * `current` = seconds to wait and `max` = the window in seconds, plus a Retry-After header.
 */
export const throttlePlugin: FastifyPluginAsync = fp(
  async (app) => {
    await app.register(fastifyRateLimit, {
      global: false,
      keyGenerator: (req) => req.ip,
      errorResponseBuilder: (_req, context) =>
        apiError('RATE_LIMITED', { current: Math.max(1, Math.ceil(context.ttl / 1000)), max: MINUTE_MS / 1000 }),
    });
    app.decorate('throttles', new MemoryThrottleStore());
  },
  { name: 'kavrim-throttles' },
);

/** Route config limiting one client to the configured number of calls per minute. */
export function perClientLimit(app: FastifyInstance): FastifyContextConfig {
  return { rateLimit: { max: app.config.throttle.authRequestsPerClientPerMinute, timeWindow: MINUTE_MS } };
}

/** Counts one attempt and answers 429 "RATE_LIMITED" when it goes past the limit. */
export async function spend(store: ThrottleStore, key: string, limit: number, windowMs: number): Promise<void> {
  const result = await store.hit(key, limit, windowMs);
  if (!result.allowed) {
    throw apiError('RATE_LIMITED', { current: result.retryAfterSeconds, max: Math.round(windowMs / 1000) });
  }
}

/** Answers 429 "RATE_LIMITED" when the key already used up its limit, without counting. */
export async function ensureWithin(store: ThrottleStore, key: string, limit: number, windowMs: number): Promise<void> {
  const result = await store.peek(key, limit);
  if (result.count >= limit) {
    throw apiError('RATE_LIMITED', { current: result.retryAfterSeconds, max: Math.round(windowMs / 1000) });
  }
}

declare module 'fastify' {
  interface FastifyInstance {
    throttles: ThrottleStore;
  }
}
