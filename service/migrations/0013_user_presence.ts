import type { Kysely, Migration } from 'kysely';

/**
 * Liveness and current activity of a user, written by the realtime gateway. The chosen status
 * itself stays on `users.status`; this table holds what changes every minute.
 */
export const userPresence: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('user_presence')
      .addColumn('user_id', 'text', (c) => c.primaryKey().references('users.id').onDelete('cascade'))
      .addColumn('last_seen_at', 'text', (c) => c.notNull())
      .addColumn('current_activity', 'text')
      .addColumn('current_activity_details', 'text')
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('user_presence').execute();
  },
};
