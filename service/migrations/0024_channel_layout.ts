import type { Kysely, Migration } from 'kysely';

/**
 * A channel's place and look on the dashboard: its category, grid cell, width, height, emoji icon
 * and colours. A deleted category leaves its channels uncategorised.
 */
export const channelLayout: Migration = {
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- migrations run before the schema types describe these columns
  async up(db: Kysely<any>) {
    await db.schema
      .alterTable('channels')
      .addColumn('category_id', 'text', (c) => c.references('categories.id').onDelete('set null'))
      .execute();
    for (const column of ['icon', 'card_color', 'text_color', 'frame_effect']) {
      await db.schema.alterTable('channels').addColumn(column, 'text').execute();
    }
    for (const column of ['grid_row', 'grid_col', 'col_span', 'min_height']) {
      await db.schema.alterTable('channels').addColumn(column, 'integer').execute();
    }
  },
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- see up
  async down(db: Kysely<any>) {
    for (const column of [
      'min_height',
      'col_span',
      'grid_col',
      'grid_row',
      'frame_effect',
      'text_color',
      'card_color',
      'icon',
      'category_id',
    ]) {
      await db.schema.alterTable('channels').dropColumn(column).execute();
    }
  },
};
