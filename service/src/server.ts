import type { FastifyInstance } from 'fastify';
import { buildApp } from './app.js';
import { ConfigError, type ServiceConfig } from './config.js';
import { openDatabase, migrateToLatest } from './storage/database.js';
import { prepareDataDir } from './storage/dataDir.js';

export interface RunningService {
  app: FastifyInstance;
  /** Base URL the service answers on, e.g. http://127.0.0.1:7420 */
  url: string;
  close(): Promise<void>;
}

/** Prepares storage, migrates and listens. Throws ConfigError with a readable message on setup faults. */
export async function startService(
  config: ServiceConfig,
  options: { logStream?: NodeJS.WritableStream } = {},
): Promise<RunningService> {
  prepareDataDir(config.dataDir);
  const db = openDatabase(config.dataDir);
  await migrateToLatest(db);
  const app = await buildApp({ config, db, logStream: options.logStream });
  app.addHook('onClose', async () => {
    await db.destroy();
  });
  try {
    await app.listen({ host: config.host, port: config.port });
  } catch (err) {
    await app.close();
    const code = (err as NodeJS.ErrnoException).code;
    if (code === 'EADDRINUSE') {
      throw new ConfigError(`Port ${config.port} on ${config.host} is already in use; set KAVRIM_PORT to a free port`);
    }
    if (code === 'EACCES' || code === 'EADDRNOTAVAIL') {
      throw new ConfigError(`Cannot listen on ${config.host}:${config.port} (${code})`);
    }
    throw err;
  }
  const address = app.server.address();
  const port = typeof address === 'object' && address ? address.port : config.port;
  return { app, url: `http://${config.host}:${port}`, close: () => app.close() };
}
