import type { Kysely, Migration } from 'kysely';

/**
 * Channel messages. `seq` numbers a channel's messages in the order they were committed: it comes
 * from `channel_message_counters`, whose row a send updates inside its own transaction, so two sends
 * to one channel take turns and a later number is never visible before an earlier one. Pages read
 * the index on (channel_id, seq). `attachments` is a JSON list; `reply_to_id` may name a message that
 * was deleted since.
 */
export const messages: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('channel_message_counters')
      .addColumn('channel_id', 'text', (c) => c.primaryKey().references('channels.id').onDelete('cascade'))
      .addColumn('last_seq', 'integer', (c) => c.notNull())
      .execute();
    await db.schema
      .createTable('messages')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('channel_id', 'text', (c) => c.notNull().references('channels.id').onDelete('cascade'))
      .addColumn('seq', 'integer', (c) => c.notNull())
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('content', 'text', (c) => c.notNull())
      .addColumn('type', 'text')
      .addColumn('attachments', 'text', (c) => c.notNull().defaultTo('[]'))
      .addColumn('reply_to_id', 'text')
      .addColumn('edited_at', 'text')
      .addColumn('pinned_at', 'text')
      .addColumn('pinned_by_id', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema
      .createIndex('messages_channel_seq')
      .on('messages')
      .columns(['channel_id', 'seq'])
      .unique()
      .execute();
    await db.schema
      .createIndex('messages_channel_pinned')
      .on('messages')
      .columns(['channel_id', 'pinned_at'])
      .execute();
    await db.schema
      .createTable('message_reactions')
      .addColumn('message_id', 'text', (c) => c.notNull().references('messages.id').onDelete('cascade'))
      .addColumn('emoji', 'text', (c) => c.notNull())
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('message_reactions_pk', ['message_id', 'emoji', 'user_id'])
      .execute();
    await db.schema
      .createTable('channel_slow_mode')
      .addColumn('channel_id', 'text', (c) => c.primaryKey().references('channels.id').onDelete('cascade'))
      .addColumn('seconds', 'integer', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
  },
  async down(db: Kysely<unknown>) {
    for (const table of ['channel_slow_mode', 'message_reactions', 'messages', 'channel_message_counters']) {
      await db.schema.dropTable(table).execute();
    }
  },
};
