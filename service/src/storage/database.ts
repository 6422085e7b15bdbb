import path from 'node:path';
import SQLite from 'better-sqlite3';
import pg from 'pg';
import { Kysely, Migrator, PostgresDialect, SqliteDialect } from 'kysely';
import { checkCollation, currentSchema, databaseCollation } from './dialect.js';
import type { Database } from './schema.js';
import { migrations } from '../../migrations/index.js';
import { ConfigError } from '../config.js';

export type Db = Kysely<Database>;

export interface DatabaseLocation {
  /** The data folder; holds the SQLite file when no server database is named. */
  dataDir: string;
  /** postgres://… switches to PostgreSQL; null keeps the embedded SQLite file. */
  databaseUrl?: string | null;
  /** Connections one service process keeps open to PostgreSQL. */
  poolSize?: number;
}

// PostgreSQL answers bigint (count(*), sums) and numeric as text to spare precision; every such
// value here is a count or size far below 2^53, and SQLite hands back numbers for the same queries.
const INT8 = 20;
const NUMERIC = 1700;
const numberTypes = {
  getTypeParser(oid: number, format?: string) {
    if (oid === INT8 || oid === NUMERIC) return (value: string) => Number(value);
    return pg.types.getTypeParser(oid, format as 'text');
  },
} as pg.CustomTypesConfig;

/** Opens the database: PostgreSQL when a URL is given, else (creating when missing) the SQLite file. */
export function openDatabase(location: string | DatabaseLocation): Db {
  const { dataDir, databaseUrl, poolSize } = typeof location === 'string' ? { dataDir: location } : location;
  if (databaseUrl) {
    const pool = new pg.Pool({ connectionString: databaseUrl, max: poolSize ?? 10, types: numberTypes });
    // An idle connection the server dropped must not take the process down; the pool replaces it.
    pool.on('error', () => undefined);
    return new Kysely<Database>({ dialect: new PostgresDialect({ pool }) });
  }
  const sqlite = new SQLite(path.join(dataDir, 'kavrim.sqlite'));
  sqlite.pragma('journal_mode = WAL');
  sqlite.pragma('foreign_keys = ON');
  sqlite.pragma('busy_timeout = 5000');
  return new Kysely<Database>({ dialect: new SqliteDialect({ database: sqlite }) });
}

/** Brings the schema up to the newest migration; throws on the first failure. */
export async function migrateToLatest(db: Db): Promise<void> {
  // On PostgreSQL the migrator holds an advisory lock, so processes starting together take turns.
  const schema = await currentSchema(db);
  const migrator = new Migrator({
    db,
    provider: { getMigrations: async () => migrations },
    ...(schema ? { migrationTableSchema: schema } : {}),
  });
  const { error, results } = await migrator.migrateToLatest();
  const failed = results?.find((r) => r.status === 'Error');
  if (error || failed) {
    const cause = error instanceof Error ? error.message : String(error ?? '');
    throw new Error(`Database migration ${failed?.migrationName ?? ''} failed: ${cause}`);
  }
}

/**
 * Reaches a PostgreSQL database once, turning an unreachable server into a readable start-up
 * failure, and refuses a database whose text ordering differs from SQLite's (see `checkCollation`).
 */
export async function checkServerDatabase(db: Db): Promise<void> {
  let collation: string;
  try {
    collation = await databaseCollation(db);
  } catch (err) {
    const reason = err instanceof Error ? err.message : String(err);
    throw new ConfigError(`Cannot reach the database named by KAVRIM_DATABASE_URL: ${reason}`);
  }
  const problem = checkCollation(collation);
  if (problem) throw new ConfigError(problem);
}
