import { ConfigError } from '../config.js';
import type { Db } from './database.js';

// What SQLite and PostgreSQL say when the database is there but refuses writes.
const CANNOT_WRITE = /readonly|read-only|disk I\/O error|unable to open|permission denied|read only transaction/i;

/**
 * Runs the migrations and proves the database takes writes, so that a database the service may
 * only read (a read-only file, mount or replica) stops the start with a readable message instead
 * of a "healthy" service whose every sign-in fails. The proof records the start time in `meta`.
 */
export async function migrateWritableDatabase(db: Db, where: string, migrate: () => Promise<void>): Promise<void> {
  const now = new Date().toISOString();
  try {
    await migrate();
    await db
      .insertInto('meta')
      .values({ key: 'last_start', value: now })
      .onConflict((oc) => oc.column('key').doUpdateSet({ value: now }))
      .execute();
  } catch (err) {
    throw unwritableOr(err, where);
  }
}

/** A refused write as a readable start-up failure; any other error as it is. */
export function unwritableOr(err: unknown, where: string): unknown {
  const reason = err instanceof Error ? err.message : String(err);
  return CANNOT_WRITE.test(reason) ? new ConfigError(`The database ${where} cannot be written: ${reason}`) : err;
}
