import type { PermissionKey } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import {
  highestPosition,
  parseOverride,
  parsePermissionMap,
  resolvePermissions,
  type LevelOverrides,
  type PermissionSubject,
  type RoleGrant,
  type RoleOverride,
} from './permissions.js';

interface MemberEntry {
  memberId: string;
  roleIds: string[];
}

const NO_OVERRIDES: LevelOverrides = new Map();

/**
 * What the permission rule reads about one server, loaded at once: its owner, roles, the members
 * asked about with their given roles, its channels' categories and both override levels.
 */
export class ServerPermissionState {
  constructor(
    readonly serverId: string,
    readonly ownerId: string,
    readonly roles: ReadonlyMap<string, RoleGrant>,
    private readonly members: ReadonlyMap<string, MemberEntry>,
    /** Channel id to its category id (null: uncategorised). */
    readonly channels: ReadonlyMap<string, string | null>,
    private readonly channelOverrides: ReadonlyMap<string, LevelOverrides>,
    private readonly categoryOverrides: ReadonlyMap<string, LevelOverrides>,
  ) {}

  get defaultRole(): RoleGrant | null {
    for (const role of this.roles.values()) if (role.isDefault) return role;
    return null;
  }

  isMember(userId: string): boolean {
    return this.members.has(userId);
  }

  memberIdOf(userId: string): string | null {
    return this.members.get(userId)?.memberId ?? null;
  }

  /** The loaded members' user ids. */
  userIds(): string[] {
    return [...this.members.keys()];
  }

  /** null for someone who is not a member. */
  subject(userId: string): PermissionSubject | null {
    const entry = this.members.get(userId);
    if (!entry) return null;
    const roles = entry.roleIds.map((id) => this.roles.get(id)).filter((r): r is RoleGrant => !!r && !r.isDefault);
    return { isOwner: userId === this.ownerId, defaultRole: this.defaultRole, roles };
  }

  /** Server-wide switches; none for a non-member. */
  server(userId: string): Set<PermissionKey> {
    const subject = this.subject(userId);
    return subject ? resolvePermissions(subject) : new Set();
  }

  /** Switches inside a channel (its category's overrides, then its own); none for a non-member. */
  channel(userId: string, channelId: string): Set<PermissionKey> {
    const subject = this.subject(userId);
    if (!subject || !this.channels.has(channelId)) return new Set();
    const categoryId = this.channels.get(channelId) ?? null;
    const levels = [
      (categoryId && this.categoryOverrides.get(categoryId)) || NO_OVERRIDES,
      this.channelOverrides.get(channelId) ?? NO_OVERRIDES,
    ];
    return resolvePermissions(subject, levels);
  }

  /** Switches inside a category (for the categories a member may see). */
  category(userId: string, categoryId: string): Set<PermissionKey> {
    const subject = this.subject(userId);
    if (!subject) return new Set();
    return resolvePermissions(subject, [this.categoryOverrides.get(categoryId) ?? NO_OVERRIDES]);
  }

  can(userId: string, key: PermissionKey, channelId?: string): boolean {
    return (channelId ? this.channel(userId, channelId) : this.server(userId)).has(key);
  }

  /** The loaded channels the member may read. */
  visibleChannelIds(userId: string): string[] {
    return [...this.channels.keys()].filter((id) => this.can(userId, 'read_messages', id));
  }

  /** The member's rank (owner: infinite; non-member: below everyone). */
  rank(userId: string): number {
    const subject = this.subject(userId);
    return subject ? highestPosition(subject) : Number.NEGATIVE_INFINITY;
  }
}

export interface PermissionScope {
  /** Load only this member (default: every member). */
  userId?: string;
  /** Load only this channel (default: every channel; null: none, for server-wide questions). */
  channelId?: string | null;
}

/** Loads `ServerPermissionState`; null when the server does not exist. */
export class PermissionReader {
  constructor(private readonly db: Db) {}

  async load(serverId: string, scope: PermissionScope = {}): Promise<ServerPermissionState | null> {
    const server = await this.db.selectFrom('servers').select('owner_id').where('id', '=', serverId).executeTakeFirst();
    if (!server) return null;
    const [roleRows, memberRows, channelRows] = await Promise.all([
      this.db
        .selectFrom('roles')
        .select(['id', 'position', 'is_default', 'permissions'])
        .where('server_id', '=', serverId)
        .execute(),
      this.memberRows(serverId, scope.userId),
      scope.channelId === null ? Promise.resolve([]) : this.channelRows(serverId, scope.channelId),
    ]);
    const channels = new Map(channelRows.map((c) => [c.id, c.category_id]));
    const [channelOverrideRows, categoryOverrideRows] =
      scope.channelId === null ? [[], []] : await this.overrideRows(serverId, channelRows, scope.channelId);
    const roles = new Map<string, RoleGrant>(
      roleRows.map((r) => [
        r.id,
        {
          id: r.id,
          position: Number(r.position),
          isDefault: Boolean(r.is_default),
          permissions: parsePermissionMap(r.permissions),
        },
      ]),
    );
    const members = new Map<string, MemberEntry>();
    for (const row of memberRows) {
      const entry = members.get(row.user_id) ?? { memberId: row.id, roleIds: [] };
      if (row.role_id) entry.roleIds.push(row.role_id);
      members.set(row.user_id, entry);
    }
    return new ServerPermissionState(
      serverId,
      server.owner_id,
      roles,
      members,
      channels,
      byTarget(channelOverrideRows),
      byTarget(categoryOverrideRows),
    );
  }

  private channelRows(serverId: string, channelId: string | undefined) {
    return this.db
      .selectFrom('channels')
      .select(['id', 'category_id'])
      .where('server_id', '=', serverId)
      .$if(channelId !== undefined, (q) => q.where('id', '=', channelId!))
      .execute();
  }

  /** Both override levels of the loaded channels: one channel's and its category's, or all of them. */
  private async overrideRows(
    serverId: string,
    channels: { id: string; category_id: string | null }[],
    channelId: string | undefined,
  ): Promise<[OverrideRow[], OverrideRow[]]> {
    const one = channelId !== undefined;
    const categoryIds = [...new Set(channels.map((c) => c.category_id).filter((id): id is string => !!id))];
    return Promise.all([
      this.db
        .selectFrom('channel_permission_overrides')
        .select(['channel_id as target', 'role_id', 'overrides'])
        .where('server_id', '=', serverId)
        .$if(one, (q) => q.where('channel_id', '=', channelId!))
        .execute(),
      one && categoryIds.length === 0
        ? Promise.resolve([])
        : this.db
            .selectFrom('category_permission_overrides')
            .select(['category_id as target', 'role_id', 'overrides'])
            .where('server_id', '=', serverId)
            .$if(one, (q) => q.where('category_id', 'in', categoryIds))
            .execute(),
    ]);
  }

  private memberRows(serverId: string, userId: string | undefined) {
    return this.db
      .selectFrom('server_members as m')
      .leftJoin('member_roles as mr', 'mr.member_id', 'm.id')
      .select(['m.id', 'm.user_id', 'mr.role_id'])
      .where('m.server_id', '=', serverId)
      .$if(userId !== undefined, (q) => q.where('m.user_id', '=', userId!))
      .execute();
  }
}

interface OverrideRow {
  target: string;
  role_id: string;
  overrides: string;
}

function byTarget(rows: OverrideRow[]): Map<string, LevelOverrides> {
  const levels = new Map<string, Map<string, RoleOverride>>();
  for (const row of rows) {
    const level = levels.get(row.target) ?? new Map<string, RoleOverride>();
    level.set(row.role_id, parseOverride(row.overrides));
    levels.set(row.target, level);
  }
  return levels;
}
