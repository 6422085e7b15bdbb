import crypto from 'node:crypto';
import { createClient } from 'redis';
import { ConfigError } from '../config.js';

export type RedisClient = ReturnType<typeof createClient>;

/**
 * The service's Redis connections: one for commands and publishing, one that only subscribes
 * (a subscribed connection takes no other commands). Every key and channel starts with the
 * configured prefix, so several installations (or test runs) can share one Redis.
 */
export interface RedisConnection {
  client: RedisClient;
  subscriber: RedisClient;
  prefix: string;
  /** Identifies this service process among all that share the Redis. */
  processId: string;
  /** `<prefix>:<part>:<part>...` */
  key(...parts: string[]): string;
  close(): Promise<void>;
}

/** Connects both clients, or fails with a readable message when Redis cannot be reached. */
export async function openRedis(url: string, prefix: string): Promise<RedisConnection> {
  let connected = false;
  const client: RedisClient = createClient({
    url,
    socket: {
      connectTimeout: 5000,
      // Starting against an unreachable Redis gives up after a few tries; a connection that
      // worked once keeps coming back with back-off.
      reconnectStrategy: (retries: number, cause: Error) =>
        !connected && retries >= 4 ? cause : Math.min(50 * 2 ** retries, 2000),
    },
  });
  const subscriber = client.duplicate();
  // A dropped connection reconnects by itself; without a listener node-redis would throw.
  let lastError = '';
  for (const c of [client, subscriber]) c.on('error', (err: Error) => (lastError = err.message));
  try {
    await Promise.all([client.connect(), subscriber.connect()]);
    connected = true;
  } catch (err) {
    client.destroy();
    subscriber.destroy();
    const reason = err instanceof Error ? err.message : lastError;
    throw new ConfigError(`Cannot reach Redis at KAVRIM_REDIS_URL: ${reason}`);
  }
  return {
    client,
    subscriber,
    prefix,
    processId: crypto.randomUUID(),
    key: (...parts) => [prefix, ...parts].join(':'),
    async close() {
      await Promise.allSettled([client.close(), subscriber.close()]);
    },
  };
}
