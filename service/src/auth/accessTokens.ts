import crypto from 'node:crypto';
import { SignJWT, jwtVerify } from 'jose';
import type { Db } from '../storage/database.js';

/** Who an access token speaks for. */
export interface AccessClaims {
  userId: string;
  sessionId: string;
}

/**
 * Checks an access token: signature, expiry, and that its session is still open.
 *
 * Asynchronous: resolves with the claims, or with null when the token is missing, malformed,
 * expired or its session was revoked (signed out, refresh-token reuse, revoked from settings).
 * It never rejects. Available on the app as `app.verifyAccessToken(token)`, registered before
 * every other plugin, for HTTP routes (see `requireAuth`) and realtime handshakes alike.
 */
export type VerifyAccessToken = (token: string | null | undefined) => Promise<AccessClaims | null>;

const ISSUER = 'kavrim-local';
const AUDIENCE = 'kavrim-api';

export interface AccessTokenIssuer {
  sign(claims: AccessClaims, ttlSeconds?: number): Promise<string>;
  verify: VerifyAccessToken;
}

export function createAccessTokenIssuer(secret: Uint8Array, defaultTtlSeconds: number, db: Db): AccessTokenIssuer {
  return {
    async sign(claims, ttlSeconds = defaultTtlSeconds) {
      return new SignJWT({ sid: claims.sessionId })
        .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
        .setSubject(claims.userId)
        .setIssuer(ISSUER)
        .setAudience(AUDIENCE)
        .setIssuedAt()
        .setJti(crypto.randomUUID())
        .setExpirationTime(Math.floor(Date.now() / 1000) + ttlSeconds)
        .sign(secret);
    },
    async verify(token) {
      if (!token) return null;
      let userId: string;
      let sessionId: string;
      try {
        const { payload } = await jwtVerify(token, secret, {
          algorithms: ['HS256'],
          issuer: ISSUER,
          audience: AUDIENCE,
        });
        if (typeof payload.sub !== 'string' || typeof payload.sid !== 'string') return null;
        userId = payload.sub;
        sessionId = payload.sid;
      } catch {
        return null;
      }
      const session = await db
        .selectFrom('sessions')
        .select(['id'])
        .where('id', '=', sessionId)
        .where('user_id', '=', userId)
        .where('revoked_at', 'is', null)
        .executeTakeFirst();
      return session ? { userId, sessionId } : null;
    },
  };
}

declare module 'fastify' {
  interface FastifyInstance {
    /** See `VerifyAccessToken`: resolves with the claims or null, never rejects. */
    verifyAccessToken: VerifyAccessToken;
    accessTokens: AccessTokenIssuer;
  }
}
