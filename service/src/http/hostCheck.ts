import type { IncomingMessage } from 'node:http';
import type { FastifyInstance } from 'fastify';
import { apiError } from '../errors/catalogue.js';

/** The host name of a Host header, lower case and without its port ("[::1]" keeps its brackets). */
export function hostNameOf(header: string | undefined): string | null {
  if (!header) return null;
  const value = header.trim().toLowerCase();
  const match = /^(\[[0-9a-f:.]+\]|[^:]+)(?::\d{1,5})?$/.exec(value);
  return match?.[1] ?? null;
}

/**
 * Decides which Host headers the service answers: the configured names (loopback by default)
 * plus the address it listens on when that is a specific one. A web page that rebinds its own
 * name to 127.0.0.1 sends its own name as Host and is refused, so it cannot use the service as
 * its origin.
 */
export function hostChecker(allowedHosts: readonly string[], listenHost: string): (req: IncomingMessage) => boolean {
  const allowed = new Set(allowedHosts);
  if (!['0.0.0.0', '::', ''].includes(listenHost)) {
    allowed.add(listenHost.includes(':') ? `[${listenHost.toLowerCase()}]` : listenHost.toLowerCase());
  }
  return (req) => {
    const name = hostNameOf(req.headers.host);
    return name !== null && allowed.has(name);
  };
}

/** Refuses every HTTP request addressed to a host name that is not ours (421 "HOST_NOT_ALLOWED"). */
export function installHostCheck(app: FastifyInstance, isAllowed: (req: IncomingMessage) => boolean): void {
  app.addHook('onRequest', async (req) => {
    if (!isAllowed(req.raw)) throw apiError('HOST_NOT_ALLOWED');
  });
}
