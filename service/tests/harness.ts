import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import pg from 'pg';
import { loadConfig, type ServiceConfig } from '../src/config.js';
import { startService, type RunningService } from '../src/server.js';

export interface TestService extends RunningService {
  dataDir: string;
}

/**
 * Where the suites run: SQLite in the data folder by default; PostgreSQL and Redis when
 * `scripts/with-pg-redis.sh` named them (`make test-service-cluster`).
 */
export const sharedBackends = {
  databaseUrl: process.env.KAVRIM_TEST_DATABASE_URL || null,
  redisUrl: process.env.KAVRIM_TEST_REDIS_URL || null,
};

/** A fresh schema of the test database, so that every service starts empty; dropped by `drop`. */
export async function createTestSchema(): Promise<{ databaseUrl: string; name: string; drop(): Promise<void> }> {
  const base = sharedBackends.databaseUrl;
  if (!base) throw new Error('KAVRIM_TEST_DATABASE_URL is not set');
  const name = `t_${crypto.randomBytes(6).toString('hex')}`;
  const run = async (statement: string): Promise<void> => {
    const client = new pg.Client({ connectionString: base });
    await client.connect();
    try {
      await client.query(statement);
    } finally {
      await client.end();
    }
  };
  await run(`CREATE SCHEMA ${name}`);
  const url = new URL(base);
  url.searchParams.set('options', `-c search_path=${name}`);
  return { databaseUrl: url.toString(), name, drop: () => run(`DROP SCHEMA ${name} CASCADE`) };
}

/** Starts the real service on a free port with a fresh data folder (and a fresh schema on PostgreSQL). */
export async function startTestService(
  overrides: Partial<ServiceConfig> = {},
  options: { logStream?: NodeJS.WritableStream } = {},
): Promise<TestService> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-service-'));
  process.env.KAVRIM_LOG = '0';
  const schema = sharedBackends.databaseUrl ? await createTestSchema() : null;
  const backends: Partial<ServiceConfig> = {
    ...(schema ? { databaseUrl: schema.databaseUrl, databasePoolSize: 4 } : {}),
    // Each service gets its own key prefix, so suites sharing the Redis never hear each other.
    ...(sharedBackends.redisUrl
      ? { redisUrl: sharedBackends.redisUrl, redisPrefix: schema?.name ?? path.basename(dataDir) }
      : {}),
  };
  const defaults = loadConfig({});
  // Suites register many users from one address: the per-client throttle is for tests that name it.
  const throttle = { ...defaults.throttle, authRequestsPerClientPerMinute: 100_000 };
  const config = { ...defaults, port: 0, dataDir, dev: true, uiDir: null, throttle, ...backends, ...overrides };
  let service: RunningService;
  try {
    service = await startService(config, options);
  } catch (err) {
    await schema?.drop();
    throw err;
  }
  return {
    ...service,
    dataDir,
    close: async () => {
      await service.close();
      await schema?.drop();
      fs.rmSync(dataDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 50 });
    },
  };
}
