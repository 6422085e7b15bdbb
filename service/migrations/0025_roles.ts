import crypto from 'node:crypto';
import type { Kysely, Migration } from 'kysely';

/**
 * Roles of a server and which members hold them. Every server has one default role (`is_default`)
 * that applies to every member without a row in `member_roles`. `permissions` is a JSON object of
 * switch name to true.
 */
export const roles: Migration = {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- migrations run before the schema types describe these tables
  async up(db: Kysely<any>) {
    await db.schema
      .createTable('roles')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('color', 'text', (c) => c.notNull())
      .addColumn('position', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('is_default', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('permissions', 'text', (c) => c.notNull().defaultTo('{}'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('roles_server').on('roles').column('server_id').execute();
    await db.schema
      .createTable('member_roles')
      .addColumn('member_id', 'text', (c) => c.notNull().references('server_members.id').onDelete('cascade'))
      .addColumn('role_id', 'text', (c) => c.notNull().references('roles.id').onDelete('cascade'))
      .addPrimaryKeyConstraint('member_roles_pk', ['member_id', 'role_id'])
      .execute();
    await db.schema.createIndex('member_roles_role').on('member_roles').column('role_id').execute();

    // Servers made before roles existed get their default role here.
    const servers: { id: string }[] = await db.selectFrom('servers').select('id').execute();
    const now = new Date().toISOString();
    for (const server of servers) {
      await db
        .insertInto('roles')
        .values({
          id: crypto.randomUUID(),
          server_id: server.id,
          name: '@everyone',
          color: '#99AAB5',
          position: 0,
          is_default: 1,
          permissions: JSON.stringify(DEFAULT_ROLE_PERMISSIONS_AT_MIGRATION),
          created_at: now,
          updated_at: now,
        })
        .execute();
    }
  },
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- see up
  async down(db: Kysely<any>) {
    await db.schema.dropTable('member_roles').execute();
    await db.schema.dropTable('roles').execute();
  },
};

// A copy, not an import: a migration must keep writing what it wrote when it landed.
const DEFAULT_ROLE_PERMISSIONS_AT_MIGRATION = {
  read_messages: true,
  send_messages: true,
  attach_files: true,
  use_reactions: true,
  connect_voice: true,
  speak_voice: true,
  share_screen: true,
};
