import type { Kysely, Migration } from 'kysely';

/**
 * Signed-in devices. A session holds the hash of its current refresh token; every
 * token it rotated away from stays in `session_refresh_tokens` so that a reuse is recognised.
 */
export const sessions: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('sessions')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('refresh_token_hash', 'text', (c) => c.notNull().unique())
      .addColumn('refresh_expires_at', 'text', (c) => c.notNull())
      .addColumn('device_info', 'text')
      .addColumn('ip_address', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('last_used_at', 'text', (c) => c.notNull())
      .addColumn('revoked_at', 'text')
      .execute();
    await db.schema.createIndex('sessions_user').on('sessions').column('user_id').execute();
    await db.schema
      .createTable('session_refresh_tokens')
      .addColumn('token_hash', 'text', (c) => c.primaryKey())
      .addColumn('session_id', 'text', (c) => c.notNull().references('sessions.id').onDelete('cascade'))
      .addColumn('rotated_at', 'text', (c) => c.notNull())
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('session_refresh_tokens').execute();
    await db.schema.dropTable('sessions').execute();
  },
};
