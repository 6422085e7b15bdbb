import type { CategoryOverride, ChannelOverride, OverrideValues } from '@kavrim/contract';
import type { Db } from '../../storage/database.js';
import { storedOverride, toCategoryOverride, toChannelOverride } from './records.js';

/** Channel and category overrides, one per target and role. */
export class OverrideRepository {
  constructor(private readonly db: Db) {}

  async listForChannel(channelId: string): Promise<ChannelOverride[]> {
    const rows = await this.db
      .selectFrom('channel_permission_overrides')
      .select(['channel_id', 'role_id', 'overrides'])
      .where('channel_id', '=', channelId)
      .orderBy('role_id')
      .execute();
    return rows.map(toChannelOverride);
  }

  async listForCategory(categoryId: string): Promise<CategoryOverride[]> {
    const rows = await this.db
      .selectFrom('category_permission_overrides')
      .select(['category_id', 'role_id', 'overrides'])
      .where('category_id', '=', categoryId)
      .orderBy('role_id')
      .execute();
    return rows.map(toCategoryOverride);
  }

  async setForChannel(
    serverId: string,
    channelId: string,
    roleId: string,
    values: OverrideValues,
  ): Promise<ChannelOverride> {
    const overrides = JSON.stringify(storedOverride(values));
    const updatedAt = new Date().toISOString();
    await this.db
      .insertInto('channel_permission_overrides')
      .values({ channel_id: channelId, role_id: roleId, server_id: serverId, overrides, updated_at: updatedAt })
      .onConflict((oc) => oc.columns(['channel_id', 'role_id']).doUpdateSet({ overrides, updated_at: updatedAt }))
      .execute();
    return toChannelOverride({ channel_id: channelId, role_id: roleId, overrides });
  }

  async setForCategory(
    serverId: string,
    categoryId: string,
    roleId: string,
    values: OverrideValues,
  ): Promise<CategoryOverride> {
    const overrides = JSON.stringify(storedOverride(values));
    const updatedAt = new Date().toISOString();
    await this.db
      .insertInto('category_permission_overrides')
      .values({ category_id: categoryId, role_id: roleId, server_id: serverId, overrides, updated_at: updatedAt })
      .onConflict((oc) => oc.columns(['category_id', 'role_id']).doUpdateSet({ overrides, updated_at: updatedAt }))
      .execute();
    return toCategoryOverride({ category_id: categoryId, role_id: roleId, overrides });
  }

  async removeForChannel(channelId: string, roleId: string): Promise<void> {
    await this.db
      .deleteFrom('channel_permission_overrides')
      .where('channel_id', '=', channelId)
      .where('role_id', '=', roleId)
      .execute();
  }

  async removeForCategory(categoryId: string, roleId: string): Promise<void> {
    await this.db
      .deleteFrom('category_permission_overrides')
      .where('category_id', '=', categoryId)
      .where('role_id', '=', roleId)
      .execute();
  }
}
