import type { Kysely, Migration } from 'kysely';

/**
 * Board channel posts and poll votes. `content` holds the kind's encoding (text, or a JSON list of
 * options, image URLs or checklist items). A vote row per (post, user) is what keeps one vote per
 * user: a second vote updates the row instead of adding one, even when two arrive at once.
 */
export const boardPosts: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('board_posts')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('channel_id', 'text', (c) => c.notNull().references('channels.id').onDelete('cascade'))
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('type', 'text', (c) => c.notNull())
      .addColumn('title', 'text')
      .addColumn('content', 'text', (c) => c.notNull())
      .addColumn('color', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text')
      .execute();
    await db.schema
      .createIndex('board_posts_channel')
      .on('board_posts')
      .columns(['channel_id', 'created_at'])
      .execute();
    await db.schema
      .createTable('board_poll_votes')
      .addColumn('post_id', 'text', (c) => c.notNull().references('board_posts.id').onDelete('cascade'))
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('option_idx', 'integer', (c) => c.notNull())
      .addColumn('voted_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('board_poll_votes_pk', ['post_id', 'user_id'])
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('board_poll_votes').execute();
    await db.schema.dropTable('board_posts').execute();
  },
};
