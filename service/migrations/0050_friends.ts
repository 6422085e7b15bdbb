import type { Kysely, Migration } from 'kysely';

/**
 * Friend requests, friendships and blocks. A pair of users is written once, smaller id first
 * (`pair_key` "<smaller id>:<larger id>" for requests, `user_low`/`user_high` for friendships), so
 * that two requests crossing each other, or two accepts racing, meet on one unique key instead of
 * leaving two rows for the same pair.
 */
export const friends: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('friend_requests')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('requester_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('addressee_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('pair_key', 'text', (c) => c.notNull().unique())
      .addColumn('created_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema.createIndex('friend_requests_addressee').on('friend_requests').column('addressee_id').execute();
    await db.schema.createIndex('friend_requests_requester').on('friend_requests').column('requester_id').execute();

    await db.schema
      .createTable('friendships')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('user_low', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('user_high', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addUniqueConstraint('friendships_pair', ['user_low', 'user_high'])
      .execute();
    await db.schema.createIndex('friendships_high').on('friendships').column('user_high').execute();

    await db.schema
      .createTable('user_blocks')
      .addColumn('blocker_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('blocked_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('user_blocks_pk', ['blocker_id', 'blocked_id'])
      .execute();
    await db.schema.createIndex('user_blocks_blocked').on('user_blocks').column('blocked_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('user_blocks').execute();
    await db.schema.dropTable('friendships').execute();
    await db.schema.dropTable('friend_requests').execute();
  },
};
