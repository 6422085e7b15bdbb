import type { Updateable } from 'kysely';
import type { Category } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { newId } from '../shared/ids.js';
import { lockServer } from './serverLock.js';
import { toCategory } from './records.js';
import type { CategoriesTable } from '../storage/schema.js';

export class CategoryRepository {
  constructor(private readonly db: Db) {}

  async list(serverId: string): Promise<Category[]> {
    const rows = await this.db
      .selectFrom('categories')
      .selectAll()
      .where('server_id', '=', serverId)
      .orderBy('position')
      .orderBy('created_at')
      .orderBy('id')
      .execute();
    return rows.map(toCategory);
  }

  async get(serverId: string, categoryId: string): Promise<Category | undefined> {
    const row = await this.db
      .selectFrom('categories')
      .selectAll()
      .where('server_id', '=', serverId)
      .where('id', '=', categoryId)
      .executeTakeFirst();
    return row ? toCategory(row) : undefined;
  }

  /** Adds a category after the server's last one. */
  async create(serverId: string, input: { name: string; color: string | null }): Promise<Category> {
    const id = newId();
    const now = new Date().toISOString();
    await this.db.transaction().execute(async (trx) => {
      await lockServer(trx, serverId);
      const last = await trx
        .selectFrom('categories')
        .select((eb) => eb.fn.max('position').as('position'))
        .where('server_id', '=', serverId)
        .executeTakeFirst();
      const position = last?.position === null || last?.position === undefined ? 0 : Number(last.position) + 1;
      await trx
        .insertInto('categories')
        .values({
          id,
          server_id: serverId,
          name: input.name,
          color: input.color,
          position,
          created_at: now,
          updated_at: now,
        })
        .execute();
    });
    return (await this.get(serverId, id))!;
  }

  async update(
    serverId: string,
    categoryId: string,
    patch: { name?: string; color?: string | null },
  ): Promise<Category> {
    const values: Updateable<CategoriesTable> = { updated_at: new Date().toISOString() };
    if (patch.name !== undefined) values.name = patch.name;
    if (patch.color !== undefined) values.color = patch.color;
    await this.db
      .updateTable('categories')
      .set(values)
      .where('id', '=', categoryId)
      .where('server_id', '=', serverId)
      .execute();
    return (await this.get(serverId, categoryId))!;
  }

  /** Deletes the category; its channels stay, uncategorised. */
  async delete(serverId: string, categoryId: string): Promise<void> {
    await this.db.transaction().execute(async (trx) => {
      await trx
        .updateTable('channels')
        .set({ category_id: null })
        .where('server_id', '=', serverId)
        .where('category_id', '=', categoryId)
        .execute();
      await trx.deleteFrom('categories').where('id', '=', categoryId).where('server_id', '=', serverId).execute();
    });
  }

  /** Sets the positions in one transaction; answers the updated categories. */
  async reorder(serverId: string, entries: readonly { id: string; position: number }[]): Promise<Category[]> {
    const now = new Date().toISOString();
    await this.db.transaction().execute(async (trx) => {
      for (const entry of entries) {
        await trx
          .updateTable('categories')
          .set({ position: entry.position, updated_at: now })
          .where('id', '=', entry.id)
          .where('server_id', '=', serverId)
          .execute();
      }
    });
    const wanted = new Set(entries.map((e) => e.id));
    return (await this.list(serverId)).filter((c) => wanted.has(c.id));
  }

  /** The ids among `ids` that are not categories of the server. */
  async unknownIds(serverId: string, ids: readonly string[]): Promise<string[]> {
    if (ids.length === 0) return [];
    const rows = await this.db
      .selectFrom('categories')
      .select('id')
      .where('server_id', '=', serverId)
      .where('id', 'in', [...ids])
      .execute();
    const known = new Set(rows.map((r) => r.id));
    return ids.filter((id) => !known.has(id));
  }
}
