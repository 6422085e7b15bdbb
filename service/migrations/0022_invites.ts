import type { Kysely, Migration } from 'kysely';

/**
 * Invites made by members, beside the server's standing code (`servers.invite_code`). `uses`
 * counts joins; `max_uses` null means unlimited, `expires_at` null never.
 */
export const invites: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('invites')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('code', 'text', (c) => c.notNull().unique())
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('created_by_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('max_uses', 'integer')
      .addColumn('uses', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('expires_at', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('invites_server').on('invites').column('server_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('invites').execute();
  },
};
