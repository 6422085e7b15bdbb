import type { FastifyReply, FastifyRequest } from 'fastify';
import { apiError } from '../errors/catalogue.js';
import type { AccessClaims } from './accessTokens.js';

/** The bearer token of a request, or null. */
export function bearerToken(req: FastifyRequest): string | null {
  const header = req.headers.authorization;
  if (!header) return null;
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  return match?.[1] ?? null;
}

/**
 * preHandler for routes that need a signed-in user: answers 401 "Unauthorized" (which the
 * client renews through /auth/refresh) unless the bearer token is valid; sets `req.auth`.
 */
export async function requireAuth(req: FastifyRequest, _reply: FastifyReply): Promise<void> {
  const claims = await req.server.verifyAccessToken(bearerToken(req));
  if (!claims) throw apiError('UNAUTHORIZED');
  req.auth = claims;
}

/** The claims `requireAuth` set; use only in routes guarded by it. */
export function authOf(req: FastifyRequest): AccessClaims {
  if (!req.auth) throw apiError('UNAUTHORIZED');
  return req.auth;
}

declare module 'fastify' {
  interface FastifyRequest {
    auth?: AccessClaims;
  }
}
