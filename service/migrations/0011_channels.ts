import type { Kysely, Migration } from 'kysely';

/** Channels of a server. `type` is one of "TEXT", "VOICE", "VIDEO", "ANNOUNCEMENT", "BOARD". */
export const channels: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('channels')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('type', 'text', (c) => c.notNull().defaultTo('TEXT'))
      .addColumn('topic', 'text')
      .addColumn('position', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('channels_server').on('channels').column('server_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('channels').execute();
  },
};
