import type { Transaction } from 'kysely';
import type { Database } from '../storage/schema.js';
import { newId } from '../shared/ids.js';
import { defaultRoleRow } from '../communities/serverRepository.js';
import { newInviteCode } from '../communities/inviteRules.js';
import type { DemoChannel, DemoServer } from './demoServers.js';

/**
 * Writes one demo server as the service would have built it: members and their count, the default
 * role, a standing invite code, categories in order and each category's cards in order.
 */
export async function insertDemoServer(
  trx: Transaction<Database>,
  server: DemoServer,
  userIds: readonly string[],
  now: string,
): Promise<void> {
  const serverId = newId();
  const person = (index: number): string => userIds[index]!;
  await trx
    .insertInto('servers')
    .values({
      id: serverId,
      name: server.name,
      description: server.description,
      icon_url: null,
      owner_id: person(server.owner),
      // Fresh per seed; the data folder is empty, so no other code can clash with it.
      invite_code: newInviteCode(),
      is_public: server.isPublic ? 1 : 0,
      member_count: server.members.length,
      created_at: now,
      updated_at: now,
    })
    .execute();
  await trx
    .insertInto('server_members')
    .values(
      server.members.map((index) => ({
        id: newId(),
        server_id: serverId,
        user_id: person(index),
        nickname: server.nicknames?.[index] ?? null,
        joined_at: now,
      })),
    )
    .execute();
  await trx.insertInto('roles').values(defaultRoleRow(serverId, now)).execute();

  await insertChannels(trx, serverId, null, server.uncategorised, now);
  for (const [position, category] of server.categories.entries()) {
    const categoryId = newId();
    await trx
      .insertInto('categories')
      .values({
        id: categoryId,
        server_id: serverId,
        name: category.name,
        color: category.color,
        position,
        created_at: now,
        updated_at: now,
      })
      .execute();
    await insertChannels(trx, serverId, categoryId, category.channels, now);
  }
}

async function insertChannels(
  trx: Transaction<Database>,
  serverId: string,
  categoryId: string | null,
  channels: readonly DemoChannel[],
  now: string,
): Promise<void> {
  if (channels.length === 0) return;
  await trx
    .insertInto('channels')
    .values(
      channels.map((channel, position) => ({
        id: newId(),
        server_id: serverId,
        category_id: categoryId,
        name: channel.name,
        type: channel.type,
        topic: channel.topic ?? null,
        position,
        icon: channel.icon ?? null,
        card_color: channel.cardColor ?? null,
        text_color: channel.textColor ?? null,
        grid_row: channel.gridRow ?? null,
        grid_col: channel.gridCol ?? null,
        col_span: channel.colSpan ?? null,
        min_height: channel.minHeight ?? null,
        created_at: now,
        updated_at: now,
      })),
    )
    .execute();
}
