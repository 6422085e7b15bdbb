import type { Kysely, Migration } from 'kysely';

/** Sticker packs (the service's own catalogue, kept up to date at start), their stickers and who owns which. */
export const stickers: Migration = {
  async up(db: Kysely<unknown>) {
    await db.schema
      .createTable('sticker_packs')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('description', 'text')
      .addColumn('cover_url', 'text')
      .addColumn('is_default', 'integer', (c) => c.notNull().defaultTo(0))
      .addColumn('neon_price', 'integer')
      .addColumn('position', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await db.schema
      .createTable('stickers')
      .addColumn('id', 'text', (c) => c.primaryKey())
      .addColumn('pack_id', 'text', (c) => c.notNull().references('sticker_packs.id').onDelete('cascade'))
      .addColumn('name', 'text', (c) => c.notNull())
      .addColumn('image_url', 'text', (c) => c.notNull())
      .addColumn('position', 'integer', (c) => c.notNull().defaultTo(0))
      .execute();
    await db.schema.createIndex('stickers_pack').on('stickers').column('pack_id').execute();
    await db.schema
      .createTable('sticker_pack_owners')
      .addColumn('user_id', 'text', (c) => c.notNull().references('users.id').onDelete('cascade'))
      .addColumn('pack_id', 'text', (c) => c.notNull().references('sticker_packs.id').onDelete('cascade'))
      .addColumn('created_at', 'text', (c) => c.notNull())
      .addPrimaryKeyConstraint('sticker_pack_owners_pk', ['user_id', 'pack_id'])
      .execute();
  },
  async down(db: Kysely<unknown>) {
    for (const table of ['sticker_pack_owners', 'stickers', 'sticker_packs']) {
      await db.schema.dropTable(table).execute();
    }
  },
};
