import fs from 'node:fs';
import type { IncomingMessage } from 'node:http';
import Fastify, { type FastifyInstance } from 'fastify';
import fastifyCors from '@fastify/cors';
import fastifyStatic from '@fastify/static';
import { API_PREFIX } from '@kavrim/contract';
import type { ServiceConfig } from './config.js';
import type { Db } from './storage/database.js';
import type { RedisConnection } from './storage/redis.js';
import { healthRoutes } from './health/routes.js';
import { attachRealtime } from './realtime/RealtimeHub.js';
import { loggerOptions } from './http/requestLog.js';
import { installJsonParser } from './http/jsonBody.js';
import { deadlineOptions } from './http/deadlines.js';
import { hostChecker, installHostCheck } from './http/hostCheck.js';
import { installPageSecurity } from './http/pageSecurity.js';
import { throttlePlugin } from './throttle/plugin.js';
import { installErrorHandler } from './errors/errorHandler.js';
import { apiError } from './errors/catalogue.js';
import { authCore } from './auth/plugin.js';
import { authRoutes } from './auth/routes.js';
import { oauthRoutes } from './auth/oauth/routes.js';
import { outboxRoutes } from './auth/outboxRoutes.js';
import { uploadRoutes } from './uploads/routes.js';
import { serveUploads } from './uploads/files.js';
import { communityRoutes } from './communities/routes.js';
import { messagingRoutes } from './messaging/routes.js';
import { voiceRoutes } from './voice/routes.js';
import { linkPreviewRoutes } from './linkPreviews/routes.js';
import { friendRoutes } from './friends/routes.js';
import { blockCheckOf } from './friends/relations.js';
import { presenceRoutes } from './presence/routes.js';
import { directMessageRoutes } from './directMessages/routes.js';
import { boardRoutes } from './boards/routes.js';

export interface AppDeps {
  config: ServiceConfig;
  db: Db;
  /** Present when processes share realtime fan-out and state through Redis (`KAVRIM_REDIS_URL`). */
  redis?: RedisConnection | null;
  /** Where the log goes instead of standard output (tests read it back). */
  logStream?: NodeJS.WritableStream;
}

/** Builds the whole service (routes, error shape, front-end files) without listening. */
export async function buildApp({ config, db, redis = null, logStream }: AppDeps): Promise<FastifyInstance> {
  const app = Fastify({
    logger: loggerOptions(process.env, logStream),
    bodyLimit: config.bodyLimitBytes,
    ...deadlineOptions(config),
  });
  app.decorate('db', db);
  app.decorate('config', config);
  app.decorate('redis', redis);
  // Token verification first: every later plugin (routes, realtime) may rely on app.verifyAccessToken.
  await app.register(authCore);
  installJsonParser(app);

  installErrorHandler(app);
  // Only our own host names are answered (DNS rebinding), Socket.IO included (see attachRealtime).
  const hostAllowed = hostChecker(config.allowedHosts, config.host);
  app.decorate('hostAllowed', hostAllowed);
  installHostCheck(app, hostAllowed);
  installPageSecurity(app, mediaOriginsOf(config.mediaUrl));
  await app.register(throttlePlugin);

  // The desktop host's page (kavrim-app://localhost) and the Vite dev server call across origins.
  await app.register(fastifyCors, {
    origin: config.corsOrigins,
    credentials: true,
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE'],
  });
  await app.register(healthRoutes, { prefix: API_PREFIX });
  attachRealtime(app);
  await app.register(authRoutes, { prefix: `${API_PREFIX}/auth` });
  await app.register(oauthRoutes, { prefix: `${API_PREFIX}/auth` });
  await app.register(uploadRoutes, { prefix: API_PREFIX });
  await app.register(communityRoutes, { prefix: API_PREFIX });
  await app.register(messagingRoutes, { prefix: API_PREFIX });
  await app.register(voiceRoutes, { prefix: API_PREFIX });
  await app.register(linkPreviewRoutes, { prefix: API_PREFIX });
  await app.register(friendRoutes, { prefix: API_PREFIX });
  await app.register(presenceRoutes, { prefix: API_PREFIX });
  // A blocked pair cannot start or extend a conversation (blocks belong to the friends domain).
  await app.register(directMessageRoutes, { prefix: API_PREFIX, blocks: blockCheckOf(app.db) });
  await app.register(boardRoutes, { prefix: API_PREFIX });
  if (config.dev) await app.register(outboxRoutes, { prefix: API_PREFIX });
  await serveUploads(app);

  const uiDir = config.uiDir && fs.existsSync(config.uiDir) ? config.uiDir : null;
  if (uiDir) {
    await app.register(fastifyStatic, { root: uiDir, index: 'index.html' });
  }

  app.setNotFoundHandler((req, reply) => {
    const isApi = req.url === API_PREFIX || req.url.startsWith(`${API_PREFIX}/`);
    if (!isApi && uiDir && (req.method === 'GET' || req.method === 'HEAD')) {
      // Client-side routes ("/login", "/channels/...") all answer the page.
      return reply.type('text/html').sendFile('index.html');
    }
    const notFound = apiError('NOT_FOUND', { message: `Route ${req.method} ${req.url.split('?')[0]} not found` });
    return reply.status(404).send(notFound.toBody());
  });

  return app;
}

/** The media server's address in both schemes a browser reaches it by (signalling and HTTP). */
function mediaOriginsOf(mediaUrl: string): string[] {
  try {
    const url = new URL(mediaUrl);
    const secure = url.protocol === 'wss:' || url.protocol === 'https:';
    return [`${secure ? 'wss' : 'ws'}://${url.host}`, `${secure ? 'https' : 'http'}://${url.host}`];
  } catch {
    return [];
  }
}

declare module 'fastify' {
  interface FastifyInstance {
    /** True when a request's Host header names this service (`KAVRIM_ALLOWED_HOSTS`). */
    hostAllowed: (req: IncomingMessage) => boolean;
    db: Db;
    config: ServiceConfig;
    redis: RedisConnection | null;
  }
}
