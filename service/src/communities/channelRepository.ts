import type { Updateable } from 'kysely';
import type { Category, Channel, ChannelsReorderedPayload, ChannelType } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { ChannelsTable } from '../storage/schema.js';
import { newId } from '../shared/ids.js';
import { lockServer } from './serverLock.js';
import { toCategory, toChannel, type ChannelRow } from './records.js';
import type { ChannelLayoutInput, UpdateChannelInput } from './schemas.js';

export type LayoutUpdate = ChannelsReorderedPayload['updates'][number];

export class ChannelRepository {
  constructor(private readonly db: Db) {}

  /** The server's channels with their category copies, in position order. */
  async list(serverId: string): Promise<Channel[]> {
    const [rows, categories] = await Promise.all([
      this.db
        .selectFrom('channels')
        .selectAll()
        .where('server_id', '=', serverId)
        .orderBy('position')
        .orderBy('created_at')
        .orderBy('id')
        .execute(),
      this.categoriesOf(serverId),
    ]);
    return rows.map((row) => toChannel(row, categories));
  }

  async get(serverId: string, channelId: string): Promise<Channel | undefined> {
    const row = await this.findRow(channelId);
    if (!row || row.server_id !== serverId) return undefined;
    return toChannel(row, await this.categoriesOf(serverId));
  }

  findRow(channelId: string): Promise<ChannelRow | undefined> {
    return this.db.selectFrom('channels').selectAll().where('id', '=', channelId).executeTakeFirst();
  }

  async idsOfType(serverId: string, types: readonly ChannelType[]): Promise<string[]> {
    const rows = await this.db
      .selectFrom('channels')
      .select('id')
      .where('server_id', '=', serverId)
      .where('type', 'in', [...types])
      .orderBy('position')
      .orderBy('id')
      .execute();
    return rows.map((r) => r.id);
  }

  /** Adds a channel at the end of its category group. */
  async create(
    serverId: string,
    input: { name: string; type: ChannelType; categoryId: string | null; topic: string | null },
  ): Promise<Channel> {
    const id = newId();
    const now = new Date().toISOString();
    await this.db.transaction().execute(async (trx) => {
      await lockServer(trx, serverId);
      const last = await trx
        .selectFrom('channels')
        .select((eb) => eb.fn.max('position').as('position'))
        .where('server_id', '=', serverId)
        .where((eb) => (input.categoryId ? eb('category_id', '=', input.categoryId) : eb('category_id', 'is', null)))
        .executeTakeFirst();
      const position = last?.position === null || last?.position === undefined ? 0 : Number(last.position) + 1;
      await trx
        .insertInto('channels')
        .values({
          id,
          server_id: serverId,
          name: input.name,
          type: input.type,
          topic: input.topic,
          position,
          category_id: input.categoryId,
          created_at: now,
          updated_at: now,
        })
        .execute();
    });
    return (await this.get(serverId, id))!;
  }

  async update(serverId: string, channelId: string, patch: UpdateChannelInput): Promise<Channel> {
    const values: Updateable<ChannelsTable> = { updated_at: new Date().toISOString() };
    if (patch.name !== undefined) values.name = patch.name;
    if (patch.topic !== undefined) values.topic = patch.topic;
    if (patch.icon !== undefined) values.icon = patch.icon;
    if (patch.cardColor !== undefined) values.card_color = patch.cardColor;
    if (patch.textColor !== undefined) values.text_color = patch.textColor;
    if (patch.colSpan !== undefined) values.col_span = patch.colSpan;
    if (patch.minHeight !== undefined) values.min_height = patch.minHeight;
    if (patch.categoryId !== undefined) values.category_id = patch.categoryId;
    await this.db
      .updateTable('channels')
      .set(values)
      .where('id', '=', channelId)
      .where('server_id', '=', serverId)
      .execute();
    return (await this.get(serverId, channelId))!;
  }

  async delete(channelId: string): Promise<void> {
    await this.db.deleteFrom('channels').where('id', '=', channelId).execute();
  }

  /**
   * Applies a whole dashboard layout in one transaction. The caller has checked that every id and
   * category belongs to the server. A null position keeps the channel's position; every other
   * field is set as given (null: uncategorised, unplaced, default size). Answers each channel's
   * resulting layout.
   */
  async applyLayout(serverId: string, entries: readonly ChannelLayoutInput[]): Promise<LayoutUpdate[]> {
    const now = new Date().toISOString();
    return this.db.transaction().execute(async (trx) => {
      for (const entry of entries) {
        const values: Updateable<ChannelsTable> = {
          category_id: entry.categoryId ?? null,
          grid_row: entry.gridRow ?? null,
          grid_col: entry.gridCol ?? null,
          col_span: entry.colSpan ?? null,
          min_height: entry.minHeight ?? null,
          updated_at: now,
        };
        if (entry.position !== null && entry.position !== undefined) values.position = entry.position;
        await trx
          .updateTable('channels')
          .set(values)
          .where('id', '=', entry.id)
          .where('server_id', '=', serverId)
          .execute();
      }
      const rows = await trx
        .selectFrom('channels')
        .select(['id', 'position', 'category_id', 'grid_row', 'grid_col', 'col_span', 'min_height'])
        .where('server_id', '=', serverId)
        .where(
          'id',
          'in',
          entries.map((e) => e.id),
        )
        .execute();
      return rows.map((row) => ({
        id: row.id,
        position: row.position,
        categoryId: row.category_id,
        gridRow: row.grid_row,
        gridCol: row.grid_col,
        colSpan: row.col_span,
        minHeight: row.min_height,
      }));
    });
  }

  /** The ids among `ids` that are not channels of the server. */
  async unknownIds(serverId: string, ids: readonly string[]): Promise<string[]> {
    if (ids.length === 0) return [];
    const rows = await this.db
      .selectFrom('channels')
      .select('id')
      .where('server_id', '=', serverId)
      .where('id', 'in', [...ids])
      .execute();
    const known = new Set(rows.map((r) => r.id));
    return ids.filter((id) => !known.has(id));
  }

  private async categoriesOf(serverId: string): Promise<Map<string, Category>> {
    const rows = await this.db.selectFrom('categories').selectAll().where('server_id', '=', serverId).execute();
    return new Map(rows.map((row) => [row.id, toCategory(row)]));
  }
}
