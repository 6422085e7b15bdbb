import crypto from 'node:crypto';
import fp from 'fastify-plugin';
import type { FastifyPluginAsync } from 'fastify';
import { createAccessTokenIssuer } from './accessTokens.js';
import { loadTokenSecret } from './secret.js';
import { SessionService } from './sessions.js';
import { OneTimeCodes } from './oneTimeCodes.js';
import { DevOutbox } from './outbox.js';
import './errors.js';

/**
 * Token signing, sessions, one-time codes and the outbox, decorated on the app. Registered
 * first so that every later plugin (routes, realtime) can call `app.verifyAccessToken`.
 */
export const authCore: FastifyPluginAsync = fp(
  async (app) => {
    const secret = loadTokenSecret(app.config.tokenSecret, app.config.dataDir);
    const issuer = createAccessTokenIssuer(secret, app.config.accessTokenTtlSeconds, app.db);
    app.decorate('accessTokens', issuer);
    app.decorate('verifyAccessToken', issuer.verify);
    app.decorate(
      'sessions',
      new SessionService(app.db, issuer, {
        refreshTtlSeconds: app.config.refreshTokenTtlSeconds,
        rotationGraceSeconds: app.config.refreshGraceSeconds,
        // Its own key, derived from the secret like the code key below.
        successorKey: crypto.createHmac('sha256', secret).update('kavrim refresh successors').digest(),
      }),
    );
    // Codes get their own key derived from the secret, so neither use can help attack the other.
    const codeKey = crypto.createHmac('sha256', secret).update('kavrim one-time codes').digest();
    app.decorate('oneTimeCodes', new OneTimeCodes(app.db, codeKey));
    app.decorate('outbox', new DevOutbox(app.log, app.config.dev));
  },
  { name: 'kavrim-auth-core' },
);

declare module 'fastify' {
  interface FastifyInstance {
    sessions: SessionService;
    oneTimeCodes: OneTimeCodes;
    outbox: DevOutbox;
  }
}
