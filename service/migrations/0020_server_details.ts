import type { Kysely, Migration } from 'kysely';

/**
 * What a server shows beyond its name: visibility in discovery, the member count kept beside the
 * member rows, boosts and the custom background. One ALTER per column, the form every database takes.
 */
export const serverDetails: Migration = {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- migrations run before the schema types describe these columns
  async up(db: Kysely<any>) {
    const servers = () => db.schema.alterTable('servers');
    await servers()
      .addColumn('is_public', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await servers()
      .addColumn('member_count', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await servers()
      .addColumn('boost_level', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await servers()
      .addColumn('boost_count', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await servers()
      .addColumn('custom_background_url', 'text', (c) => c.notNull().defaultTo(''))
      .execute();
    await servers()
      .addColumn('custom_background_size', 'integer', (c) => c.notNull().defaultTo(100))
      .execute();
    await servers().addColumn('active_background_id', 'text').execute();
    await servers().addColumn('active_channel_frame_id', 'text').execute();
    await db
      .updateTable('servers')
      .set((eb) => ({
        member_count: eb
          .selectFrom('server_members')
          .select((s) => s.fn.countAll<number>().as('n'))
          .whereRef('server_members.server_id', '=', 'servers.id'),
      }))
      .execute();
    await db.schema.createIndex('servers_public').on('servers').column('is_public').execute();
  },
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- see up
  async down(db: Kysely<any>) {
    await db.schema.dropIndex('servers_public').execute();
    for (const column of [
      'active_channel_frame_id',
      'active_background_id',
      'custom_background_size',
      'custom_background_url',
      'boost_count',
      'boost_level',
      'member_count',
      'is_public',
    ]) {
      await db.schema.alterTable('servers').dropColumn(column).execute();
    }
  },
};
