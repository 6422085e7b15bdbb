import fs from 'node:fs';
import Fastify, { type FastifyInstance } from 'fastify';
import fastifyCors from '@fastify/cors';
import fastifyStatic from '@fastify/static';
import { API_PREFIX, type ApiErrorBody } from '@kavrim/contract';
import type { ServiceConfig } from './config.js';
import type { Db } from './storage/database.js';
import { healthRoutes } from './http/health/routes.js';

export interface AppDeps {
  config: ServiceConfig;
  db: Db;
}

/** Builds the whole service (routes, error shape, front-end files) without listening. */
export async function buildApp({ config, db }: AppDeps): Promise<FastifyInstance> {
  const app = Fastify({
    logger: process.env.KAVRIM_LOG === '0' ? false : { level: process.env.KAVRIM_LOG_LEVEL ?? 'info' },
    bodyLimit: 1024 * 1024,
  });
  app.decorate('db', db);
  app.decorate('config', config);

  app.setErrorHandler((err: Error & { statusCode?: number; validation?: unknown }, req, reply) => {
    const statusCode = err.statusCode && err.statusCode >= 400 && err.statusCode < 600 ? err.statusCode : 500;
    if (statusCode >= 500) req.log.error({ err }, 'request failed');
    const body: ApiErrorBody = {
      statusCode,
      message: statusCode >= 500 ? 'Internal server error' : err.message,
    };
    void reply.status(statusCode).send(body);
  });

  // The desktop host's page (kavrim-app://localhost) and the Vite dev server call across origins.
  await app.register(fastifyCors, {
    origin: config.corsOrigins,
    credentials: true,
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE'],
  });
  await app.register(healthRoutes, { prefix: API_PREFIX });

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
    const body: ApiErrorBody = { statusCode: 404, message: `Route ${req.method} ${req.url.split('?')[0]} not found` };
    return reply.status(404).send(body);
  });

  return app;
}

declare module 'fastify' {
  interface FastifyInstance {
    db: Db;
    config: ServiceConfig;
  }
}
