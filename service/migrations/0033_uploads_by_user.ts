import type { Kysely, Migration } from 'kysely';

/** The daily upload limit sums a user's uploads of the last 24 hours from this index. */
export const uploadsByUser: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema.createIndex('uploads_user_time').on('uploads').columns(['user_id', 'created_at']).execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropIndex('uploads_user_time').execute();
  },
};
