import type { Selectable } from 'kysely';
import type { Category, Channel, ChannelType, Invite, MemberRole, Server } from '@kavrim/contract';
import type { CategoriesTable, ChannelsTable, InvitesTable, RolesTable, ServersTable } from '../storage/schema.js';

/** Row to wire record conversions, the one place that knows both spellings. */

export type ServerRow = Selectable<ServersTable>;
export type ChannelRow = Selectable<ChannelsTable>;
export type CategoryRow = Selectable<CategoriesTable>;
export type InviteRow = Selectable<InvitesTable>;
export type RoleRow = Selectable<RolesTable>;

export function toServer(row: ServerRow): Server {
  return {
    id: row.id,
    name: row.name,
    description: row.description,
    iconUrl: row.icon_url,
    ownerId: row.owner_id,
    inviteCode: row.invite_code,
    memberCount: Number(row.member_count),
    isPublic: Boolean(row.is_public),
    createdAt: row.created_at,
    boostLevel: row.boost_level,
    boostCount: row.boost_count,
    customBackgroundUrl: row.custom_background_url,
    customBackgroundSize: row.custom_background_size,
    activeBackgroundId: row.active_background_id,
    activeChannelFrameId: row.active_channel_frame_id,
  };
}

export function toCategory(row: CategoryRow): Category {
  return { id: row.id, serverId: row.server_id, name: row.name, color: row.color, position: row.position };
}

/** `categories` holds the server's categories by id, for the channel's copy of its own. */
export function toChannel(row: ChannelRow, categories: ReadonlyMap<string, Category>): Channel {
  return {
    id: row.id,
    serverId: row.server_id,
    name: row.name,
    type: row.type as ChannelType,
    topic: row.topic,
    position: row.position,
    categoryId: row.category_id,
    category: row.category_id ? (categories.get(row.category_id) ?? null) : null,
    icon: row.icon,
    cardColor: row.card_color,
    textColor: row.text_color,
    frameEffect: row.frame_effect,
    gridRow: row.grid_row,
    gridCol: row.grid_col,
    colSpan: row.col_span,
    minHeight: row.min_height,
    createdAt: row.created_at,
  };
}

export function toInvite(row: InviteRow): Invite {
  return {
    id: row.id,
    code: row.code,
    serverId: row.server_id,
    createdById: row.created_by_id,
    maxUses: row.max_uses,
    uses: row.uses,
    expiresAt: row.expires_at,
    createdAt: row.created_at,
  };
}

export function toMemberRole(row: Pick<RoleRow, 'id' | 'name' | 'color' | 'position' | 'is_default'>): MemberRole {
  return { id: row.id, name: row.name, color: row.color, position: row.position, isDefault: Boolean(row.is_default) };
}
