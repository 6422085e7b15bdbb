import type { Kysely, Migration } from 'kysely';

/** Named, coloured groups of a server's channels on its dashboard. */
export const categories: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('categories')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('color', 'text')
      .addColumn('position', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('categories_server').on('categories').column('server_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('categories').execute();
  },
};
