import type { Kysely, Migration } from 'kysely';

/**
 * Who sits in which voice room: one row per user (a user is in at most one room at a time), so
 * joining another room replaces the row and every service process reads the same rosters.
 */
export const voiceStates: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('voice_states')
      .addColumn('user_id', 'text', (c) => c.primaryKey().references('users.id').onDelete('cascade'))
      .addColumn('channel_id', 'text', (c) => c.notNull().references('channels.id').onDelete('cascade'))
      .addColumn('server_id', 'text', (c) => c.notNull().references('servers.id').onDelete('cascade'))
      .addColumn('joined_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('voice_states_channel').on('voice_states').column('channel_id').execute();
    await db.schema.createIndex('voice_states_server').on('voice_states').column('server_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('voice_states').execute();
  },
};
