import type { Kysely, Migration } from 'kysely';

/**
 * Per-role overrides of channel and category permissions. `overrides` is a JSON object of
 * permission key to "ALLOW" or "DENY" (an absent key inherits). A channel, category or role that
 * goes takes its overrides with it.
 */
export const permissionOverrides: Migration = {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- migrations run before the schema types describe these tables
  async up(db: Kysely<any>) {
    for (const [table, target, parent] of [
      ['channel_permission_overrides', 'channel_id', 'channels.id'],
      ['category_permission_overrides', 'category_id', 'categories.id'],
    ] as const) {
      await db.schema
        .createTable(table)
        .addColumn(target, 'text', (c) => c.notNull().references(parent).onDelete('cascade'))
        .addColumn('role_id', 'text', (c) => c.notNull().references('roles.id').onDelete('cascade'))
        .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
        .addColumn('overrides', 'text', (c) => c.notNull().defaultTo('{}'))
        .addColumn('updated_at', 'text', (c) => c.notNull())
        .addPrimaryKeyConstraint(`${table}_pk`, [target, 'role_id'])
        .execute();
      await db.schema.createIndex(`${table}_server`).on(table).column('server_id').execute();
      await db.schema.createIndex(`${table}_role`).on(table).column('role_id').execute();
    }
  },
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- see up
  async down(db: Kysely<any>) {
    await db.schema.dropTable('category_permission_overrides').execute();
    await db.schema.dropTable('channel_permission_overrides').execute();
  },
};
