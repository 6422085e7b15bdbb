import type { FastifyInstance } from 'fastify';
import { buildApp } from './app.js';
import { ConfigError, type ServiceConfig } from './config.js';
import { checkServerDatabase, openDatabase, migrateToLatest, type Db } from './storage/database.js';
import { openRedis } from './storage/redis.js';
import { sharedTokenSecret } from './storage/sharedSecret.js';
import { prepareDataDir } from './storage/dataDir.js';
import { migrateWritableDatabase, unwritableOr } from './storage/writeProbe.js';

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
  const where = config.databaseUrl ? 'named by KAVRIM_DATABASE_URL' : `in ${config.dataDir}`;
  let db: Db;
  try {
    db = openDatabase({ dataDir: config.dataDir, databaseUrl: config.databaseUrl, poolSize: config.databasePoolSize });
  } catch (err) {
    throw unwritableOr(err, where);
  }
  let redis: Awaited<ReturnType<typeof openRedis>> | null = null;
  try {
    if (config.databaseUrl) await checkServerDatabase(db);
    await migrateWritableDatabase(db, where, () => migrateToLatest(db));
    // Processes sharing a database must sign tokens alike; a secret file would differ per machine.
    if (config.databaseUrl && !config.tokenSecret) config = { ...config, tokenSecret: await sharedTokenSecret(db) };
    if (config.redisUrl) redis = await openRedis(config.redisUrl, config.redisPrefix);
  } catch (err) {
    await db.destroy();
    throw err;
  }
  const app = await buildApp({ config, db, redis, logStream: options.logStream });
  app.addHook('onClose', async () => {
    await redis?.close();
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
