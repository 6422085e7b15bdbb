import type { Kysely, Migration } from 'kysely';

/** Users a server has banned: they cannot join it again by any invite. */
export const serverBans: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('server_bans')
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('banned_by_id', 'text', (c) => c.references('users.id').onDelete('set null'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('server_bans_pk', ['server_id', 'user_id'])
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('server_bans').execute();
  },
};
