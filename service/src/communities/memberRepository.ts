import type { Member, MemberRole, UserStatus } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { toMemberRole } from './records.js';

/** How a member's live status is known (the realtime presence recorder): "OFFLINE" without a connection. */
export interface PresenceLookup {
  effectiveStatus(userId: string): Promise<UserStatus>;
}

export class MemberRepository {
  constructor(private readonly db: Db) {}

  /** Every member with user record, live status and given roles, in joining order. */
  async list(serverId: string, presence: PresenceLookup): Promise<Member[]> {
    const rows = await this.db
      .selectFrom('server_members as m')
      .innerJoin('users as u', 'u.id', 'm.user_id')
      .leftJoin('user_presence as p', 'p.user_id', 'm.user_id')
      .select([
        'm.id',
        'm.server_id',
        'm.user_id',
        'm.nickname',
        'm.joined_at',
        'u.username',
        'u.display_name',
        'u.avatar_url',
        'u.custom_status',
        'p.current_activity',
        'p.current_activity_details',
      ])
      .where('m.server_id', '=', serverId)
      .orderBy('m.joined_at')
      .orderBy('m.id')
      .execute();
    const roles = await this.rolesByMember(serverId);
    return Promise.all(
      rows.map(async (row): Promise<Member> => ({
        id: row.id,
        serverId: row.server_id,
        userId: row.user_id,
        nickname: row.nickname,
        joinedAt: row.joined_at,
        user: {
          id: row.user_id,
          username: row.username,
          displayName: row.display_name,
          avatarUrl: row.avatar_url,
          status: await presence.effectiveStatus(row.user_id),
          customStatus: row.custom_status,
          currentActivity: row.current_activity ?? null,
          currentActivityDetails: row.current_activity_details ?? null,
          activeAvatarDecoration: null,
          activeNameColor: null,
          activeNamePlate: null,
          activeProfileEffect: null,
          activeProfileBanner: null,
          activeChatBubble: null,
        },
        roles: roles.get(row.id) ?? [],
      })),
    );
  }

  private async rolesByMember(serverId: string): Promise<Map<string, MemberRole[]>> {
    const rows = await this.db
      .selectFrom('member_roles')
      .innerJoin('roles', 'roles.id', 'member_roles.role_id')
      .select(['member_roles.member_id', 'roles.id', 'roles.name', 'roles.color', 'roles.position', 'roles.is_default'])
      .where('roles.server_id', '=', serverId)
      .orderBy('roles.position')
      .orderBy('roles.id')
      .execute();
    const byMember = new Map<string, MemberRole[]>();
    for (const row of rows) {
      const list = byMember.get(row.member_id) ?? [];
      list.push(toMemberRole(row));
      byMember.set(row.member_id, list);
    }
    return byMember;
  }

  async isMember(serverId: string, userId: string): Promise<boolean> {
    const row = await this.db
      .selectFrom('server_members')
      .select('id')
      .where('server_id', '=', serverId)
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return row !== undefined;
  }

  async userExists(userId: string): Promise<boolean> {
    const row = await this.db.selectFrom('users').select('id').where('id', '=', userId).executeTakeFirst();
    return row !== undefined;
  }

  /** Sets or clears a nickname; false when the user is not a member. */
  async setNickname(serverId: string, userId: string, nickname: string | null): Promise<boolean> {
    const result = await this.db
      .updateTable('server_members')
      .set({ nickname })
      .where('server_id', '=', serverId)
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return Number(result.numUpdatedRows) === 1;
  }

  /**
   * Removes a member (leave or kick) and lowers the member count in the same transaction; the
   * count only moves when a row really went, so two removals of one member count once.
   * Answers whether the user was a member.
   */
  async remove(serverId: string, userId: string): Promise<boolean> {
    return this.db.transaction().execute((trx) => removeMember(trx, serverId, userId));
  }

  /** Bans the user (a member or not) and removes their membership; answers whether they were a member. */
  async ban(serverId: string, userId: string, bannedById: string): Promise<boolean> {
    return this.db.transaction().execute(async (trx) => {
      await trx
        .insertInto('server_bans')
        .values({
          server_id: serverId,
          user_id: userId,
          banned_by_id: bannedById,
          created_at: new Date().toISOString(),
        })
        .onConflict((oc) => oc.columns(['server_id', 'user_id']).doNothing())
        .execute();
      return removeMember(trx, serverId, userId);
    });
  }
}

async function removeMember(trx: Db, serverId: string, userId: string): Promise<boolean> {
  const removed = await trx
    .deleteFrom('server_members')
    .where('server_id', '=', serverId)
    .where('user_id', '=', userId)
    .executeTakeFirst();
  if (Number(removed.numDeletedRows) !== 1) return false;
  await trx
    .updateTable('servers')
    .set((eb) => ({ member_count: eb('member_count', '-', 1) }))
    .where('id', '=', serverId)
    .execute();
  return true;
}
