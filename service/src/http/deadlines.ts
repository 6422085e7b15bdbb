import type { ServerOptions } from 'node:http';
import type { ServiceConfig } from '../config.js';

/**
 * Deadlines of the HTTP server: the request headers must arrive within `headersTimeoutMs`, a whole
 * request with its body within `requestTimeoutMs`, and a connection that sends nothing for
 * `idleTimeoutMs` is closed (idle keep-alive connections too). Node checks the first two every `connectionsCheckingInterval`, which is
 * set to a fraction of the shorter deadline so that they hold to within a second or so.
 */
export function deadlineOptions(
  config: Pick<ServiceConfig, 'headersTimeoutMs' | 'requestTimeoutMs' | 'idleTimeoutMs'>,
): { connectionTimeout: number; requestTimeout: number; keepAliveTimeout: number; http: ServerOptions } {
  const shortest = Math.min(config.headersTimeoutMs, config.requestTimeoutMs);
  return {
    connectionTimeout: config.idleTimeoutMs,
    requestTimeout: config.requestTimeoutMs,
    // Announced to clients (Keep-Alive: timeout=...), so that they stop reusing a connection before
    // the idle deadline closes it under them.
    keepAliveTimeout: Math.min(config.idleTimeoutMs, 72_000),
    http: {
      headersTimeout: Math.min(config.headersTimeoutMs, config.requestTimeoutMs),
      connectionsCheckingInterval: Math.max(100, Math.min(1000, Math.floor(shortest / 4))),
    },
  };
}
