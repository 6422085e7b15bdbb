import type { Kysely, Migration } from 'kysely';

/** Communities and who belongs to them; a member row is what grants sight of a server's channels. */
export const servers: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('servers')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('description', 'text')
      .addColumn('icon_url', 'text')
      .addColumn('owner_id', 'text', (c) => c.notNull().references('users.id'))
      .addColumn('invite_code', 'text', (c) => c.unique())
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema
      .createTable('server_members')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('nickname', 'text')
      .addColumn('joined_at', 'text', (c) => c.notNull())
      .addUniqueConstraint('server_members_server_user', ['server_id', 'user_id'])
      .execute();
    await db.schema.createIndex('server_members_user').on('server_members').column('user_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('server_members').execute();
    await db.schema.dropTable('servers').execute();
  },
};
