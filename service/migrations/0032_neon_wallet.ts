import { sql, type Kysely, type Migration } from 'kysely';
import { dialectOf } from '../src/storage/dialect.js';

/**
 * Neon: one balance per user that never goes below zero (the check refuses it), and the ledger of
 * every change. The ledger is append-only: the database itself refuses to update or delete its rows.
 */
export const neonWallet: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('neon_balances')
      .addColumn('user_id', 'text', (c) => c.primaryKey().references('users.id').onDelete('cascade'))
      .addColumn('balance', 'integer', (c) => c.notNull().check(sql`balance >= 0`))
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema
      .createTable('neon_ledger')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('user_id', 'text', (c) => c.notNull())
      .addColumn('amount', 'integer', (c) => c.notNull())
      .addColumn('balance_after', 'integer', (c) => c.notNull())
      .addColumn('reason', 'text', (c) => c.notNull())
      .addColumn('reference', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('neon_ledger_user').on('neon_ledger').columns(['user_id', 'created_at']).execute();
    if (dialectOf(db) === 'postgres') {
      await sql`CREATE FUNCTION neon_ledger_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN RAISE EXCEPTION 'neon_ledger is append-only'; END $$`.execute(db);
      await sql`CREATE TRIGGER neon_ledger_append_only BEFORE UPDATE OR DELETE ON neon_ledger
        FOR EACH ROW EXECUTE FUNCTION neon_ledger_append_only()`.execute(db);
    } else {
      for (const action of ['UPDATE', 'DELETE']) {
        await sql
          .raw(
            `CREATE TRIGGER neon_ledger_no_${action.toLowerCase()} BEFORE ${action} ON neon_ledger
             BEGIN SELECT RAISE(ABORT, 'neon_ledger is append-only'); END`,
          )
          .execute(db);
      }
    }
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('neon_ledger').execute();
    if (dialectOf(db) === 'postgres') await sql`DROP FUNCTION neon_ledger_append_only()`.execute(db);
    await db.schema.dropTable('neon_balances').execute();
  },
};
