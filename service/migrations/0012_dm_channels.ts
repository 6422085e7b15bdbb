import type { Kysely, Migration } from 'kysely';

/** Direct-message conversations (one-to-one and groups) and their participants. */
export const dmChannels: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('dm_channels')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addColumn('updated_at', 'text', (c) => c.notNull())
      .execute();
    await db.schema
      .createTable('dm_channel_members')
      .addColumn('dm_channel_id', 'text', (c) => c.notNull().references('dm_channels.id').onDelete('cascade'))
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('joined_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('dm_channel_members_pk', ['dm_channel_id', 'user_id'])
      .execute();
    await db.schema.createIndex('dm_channel_members_user').on('dm_channel_members').column('user_id').execute();
  },
  async down(db: Kysely<unknown>) {
    await db.schema.dropTable('dm_channel_members').execute();
    await db.schema.dropTable('dm_channels').execute();
  },
};
