import type { Transaction } from 'kysely';
import type { Database } from '../storage/schema.js';
import { dialectOf } from '../storage/dialect.js';

/**
 * Serialises writers that number a server's rows (next category or channel position): on
 * PostgreSQL the server's row is locked for the rest of the transaction; SQLite has one writer.
 */
export async function lockServer(trx: Transaction<Database>, serverId: string): Promise<void> {
  if (dialectOf(trx) !== 'postgres') return;
  await trx.selectFrom('servers').select('id').where('id', '=', serverId).forUpdate().execute();
}
