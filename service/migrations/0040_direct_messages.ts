import type { Kysely, Migration } from 'kysely';

/**
 * Messages of direct conversations. `pair_key` ("<smaller id>:<larger id>") marks the one
 * one-to-one conversation of two users; its unique index is what makes "open or create" safe when
 * both users open it at once. `last_seq` numbers a conversation's messages in commit order (a send
 * bumps it in its own transaction), and a member's `last_read_seq` is how far they have read.
 */
export const directMessages: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema.alterTable('dm_channels').addColumn('pair_key', 'text').execute();
    await db.schema
      .alterTable('dm_channels')
      .addColumn('last_seq', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await db.schema.createIndex('dm_channels_pair_key').on('dm_channels').column('pair_key').unique().execute();
    await db.schema
      .alterTable('dm_channel_members')
      .addColumn('last_read_seq', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await db.schema
      .createTable('dm_messages')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('dm_channel_id', 'text', (c) => c.notNull().references('dm_channels.id').onDelete('cascade'))
      .addColumn('seq', 'integer', (c) => c.notNull())
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('content', 'text', (c) => c.notNull())
      .addColumn('type', 'text')
      .addColumn('attachments', 'text', (c) => c.notNull().defaultTo('[]'))
      .addColumn('reply_to_id', 'text')
      .addColumn('edited_at', 'text')
      .addColumn('created_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema
      .createIndex('dm_messages_channel_seq')
      .on('dm_messages')
      .columns(['dm_channel_id', 'seq'])
      .unique()
      .execute();
    await db.schema
      .createTable('dm_message_reactions')
      .addColumn('message_id', 'text', (c) => c.notNull().references('dm_messages.id').onDelete('cascade'))
      .addColumn('emoji', 'text', (c) => c.notNull())
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('dm_message_reactions_pk', ['message_id', 'emoji', 'user_id'])
      .execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('dm_message_reactions').execute();
    await db.schema.dropTable('dm_messages').execute();
    await db.schema.alterTable('dm_channel_members').dropColumn('last_read_seq').execute();
    await db.schema.dropIndex('dm_channels_pair_key').execute();
    await db.schema.alterTable('dm_channels').dropColumn('last_seq').execute();
    await db.schema.alterTable('dm_channels').dropColumn('pair_key').execute();
  },
};
