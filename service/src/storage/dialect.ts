import { PostgresAdapter, sql, type Kysely } from 'kysely';

/**
 * The one place for what SQLite and PostgreSQL do differently. Everything else is plain Kysely,
 * which both dialects compile the same way: text ids (UUIDs), ISO-8601 text times (which order
 * like the times they name), integer columns, `ON CONFLICT` upserts and `RETURNING`.
 */
export type DialectName = 'sqlite' | 'postgres';

// Migrations see `Kysely<unknown>`, the service `Kysely<Database>`.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type AnyDb = Kysely<any>;

export function dialectOf(db: AnyDb): DialectName {
  return db.getExecutor().adapter instanceof PostgresAdapter ? 'postgres' : 'sqlite';
}

/**
 * A unique index that ignores ASCII letter case. SQLite compares with `COLLATE NOCASE`;
 * PostgreSQL indexes `lower(column)`, which under the "C" collation folds the same letters.
 * Queries compare `lower(column)` with a lowered value, which both indexes answer.
 */
export async function createCaseInsensitiveUniqueIndex(
  db: AnyDb,
  name: string,
  table: string,
  column: string,
): Promise<void> {
  // Names come from migrations, never from input; written bare so that SQLite keeps the schema text it always had.
  for (const part of [name, table, column]) {
    if (!/^[a-z_][a-z0-9_]*$/.test(part)) throw new Error(`Not a plain SQL name: ${part}`);
  }
  const target = dialectOf(db) === 'postgres' ? `lower(${column})` : `${column} COLLATE NOCASE`;
  await sql.raw(`CREATE UNIQUE INDEX ${name} ON ${table} (${target})`).execute(db);
}

interface DriverError {
  code?: unknown;
  constraint?: unknown;
  message?: unknown;
}

/** True for the error of an insert or update that a unique index or primary key refused. */
export function isUniqueViolation(err: unknown): boolean {
  if (typeof err !== 'object' || err === null) return false;
  const code = (err as DriverError).code;
  // better-sqlite3: SQLITE_CONSTRAINT_UNIQUE / _PRIMARYKEY; PostgreSQL: SQLSTATE 23505 unique_violation.
  return code === 'SQLITE_CONSTRAINT_UNIQUE' || code === 'SQLITE_CONSTRAINT_PRIMARYKEY' || code === '23505';
}

/**
 * Names what a unique violation was about: the index or constraint name on PostgreSQL
 * ("users_email"), the column list on SQLite ("users.email"). Empty for any other error.
 */
export function uniqueViolationTarget(err: unknown): string {
  if (!isUniqueViolation(err)) return '';
  const { constraint, message } = err as DriverError;
  if (typeof constraint === 'string') return constraint;
  const text = typeof message === 'string' ? message : '';
  return text.replace(/^UNIQUE constraint failed: /, '');
}

/**
 * The schema new tables land in (the first of the search path) on PostgreSQL; null on SQLite.
 * The migrator is told it explicitly: it looks for its own tables across every schema otherwise,
 * and would take another installation's in the same database for its own.
 */
export async function currentSchema(db: AnyDb): Promise<string | null> {
  if (dialectOf(db) !== 'postgres') return null;
  const { rows } = await sql<{ schema: string | null }>`SELECT current_schema() AS schema`.execute(db);
  const schema = rows[0]?.schema;
  if (!schema) throw new Error('The database search path names no schema that exists');
  return schema;
}

/** The collation of the current PostgreSQL database ("C", "en_US.UTF-8", ...). */
export async function databaseCollation(db: AnyDb): Promise<string> {
  const { rows } = await sql<{
    collation: string;
  }>`SELECT datcollate AS collation FROM pg_database WHERE datname = current_database()`.execute(db);
  return rows[0]?.collation ?? '';
}

const BYTE_ORDER_COLLATIONS = new Set(['C', 'POSIX', 'C.UTF-8', 'C.utf8']);

/**
 * SQLite orders text by its bytes. PostgreSQL orders by the database's collation, and a
 * language collation ("en_US.UTF-8") sorts names, ids and cursor keys differently, so pages
 * would differ between the two. The service wants a byte-order ("C") database.
 * Answers the problem as a message, or null when the collation is fine.
 */
export function checkCollation(collation: string): string | null {
  if (BYTE_ORDER_COLLATIONS.has(collation)) return null;
  return (
    `The database named by KAVRIM_DATABASE_URL uses the collation "${collation}"; Kavrim needs byte order. ` +
    `Create it with: CREATE DATABASE <name> TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'`
  );
}
