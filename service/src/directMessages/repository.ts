import type { Selectable } from 'kysely';
import type { DmMember } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { DmChannelsTable } from '../storage/schema.js';
import { newId } from '../shared/ids.js';

export type DmChannelRow = Selectable<DmChannelsTable>;

/** The key of the one one-to-one conversation of two users, the same whoever asks. */
export function pairKeyOf(a: string, b: string): string {
  return a < b ? `${a}:${b}` : `${b}:${a}`;
}

/** Answer of an add: the member was added, the conversation was full, or they were in it already. */
export type AddOutcome = 'added' | 'full' | 'already';

/** Conversations, their members and read markers. */
export class DmChannelRepository {
  constructor(private readonly db: Db) {}

  find(dmChannelId: string): Promise<DmChannelRow | undefined> {
    return this.db.selectFrom('dm_channels').selectAll().where('id', '=', dmChannelId).executeTakeFirst();
  }

  async existingUserIds(userIds: readonly string[]): Promise<Set<string>> {
    if (userIds.length === 0) return new Set();
    const rows = await this.db
      .selectFrom('users')
      .select('id')
      .where('id', 'in', [...userIds])
      .execute();
    return new Set(rows.map((r) => r.id));
  }

  /**
   * The one-to-one conversation of the two users, created the first time. The pair key is unique,
   * so of two opens racing each other one inserts and the other finds its row (on PostgreSQL the
   * second insert waits for the first to commit, then does nothing).
   */
  async openPair(userId: string, targetUserId: string): Promise<{ id: string; created: boolean }> {
    const pairKey = pairKeyOf(userId, targetUserId);
    const now = new Date().toISOString();
    const joinedAt = joinTimes(now);
    const id = newId();
    const created = await this.db.transaction().execute(async (trx) => {
      const inserted = await trx
        .insertInto('dm_channels')
        .values({ id, created_at: now, updated_at: now, pair_key: pairKey })
        .onConflict((oc) => oc.column('pair_key').doNothing())
        .returning('id')
        .executeTakeFirst();
      if (!inserted) return false;
      await trx
        .insertInto('dm_channel_members')
        .values([userId, targetUserId].map((user_id, i) => ({ dm_channel_id: id, user_id, joined_at: joinedAt(i) })))
        .execute();
      return true;
    });
    if (created) return { id, created };
    const row = await this.db
      .selectFrom('dm_channels')
      .select('id')
      .where('pair_key', '=', pairKey)
      .executeTakeFirstOrThrow();
    return { id: row.id, created: false };
  }

  /** A new group conversation of the creator and the others (never merged with an existing one). */
  async createGroup(creatorId: string, otherIds: readonly string[]): Promise<string> {
    const now = new Date().toISOString();
    const joinedAt = joinTimes(now);
    const id = newId();
    await this.db.transaction().execute(async (trx) => {
      await trx.insertInto('dm_channels').values({ id, created_at: now, updated_at: now, pair_key: null }).execute();
      await trx
        .insertInto('dm_channel_members')
        .values([creatorId, ...otherIds].map((user_id, i) => ({ dm_channel_id: id, user_id, joined_at: joinedAt(i) })))
        .execute();
    });
    return id;
  }

  /**
   * Adds a member unless the conversation holds `limit` already. The conversation's row is written
   * first, so adds to one conversation take turns (a PostgreSQL row lock; SQLite's single writer)
   * and two adds racing for the last place cannot both win. A one-to-one conversation that gains a
   * third member stops being the pair's conversation: the next open of the pair starts a new one.
   */
  async addMember(dmChannelId: string, userId: string, limit: number): Promise<AddOutcome> {
    const now = new Date().toISOString();
    return this.db.transaction().execute(async (trx) => {
      await trx.updateTable('dm_channels').set({ updated_at: now }).where('id', '=', dmChannelId).execute();
      const members = await trx
        .selectFrom('dm_channel_members')
        .select('user_id')
        .where('dm_channel_id', '=', dmChannelId)
        .execute();
      if (members.some((m) => m.user_id === userId)) return 'already';
      if (members.length >= limit) return 'full';
      await trx
        .insertInto('dm_channel_members')
        .values({ dm_channel_id: dmChannelId, user_id: userId, joined_at: now })
        .execute();
      await trx.updateTable('dm_channels').set({ pair_key: null }).where('id', '=', dmChannelId).execute();
      return 'added';
    });
  }

  /** Everything the user has read: their marker moves to the conversation's newest message. */
  async markRead(dmChannelId: string, userId: string): Promise<void> {
    await this.db
      .updateTable('dm_channel_members')
      .set((eb) => ({
        last_read_seq: eb.selectFrom('dm_channels').select('last_seq').where('dm_channels.id', '=', dmChannelId),
      }))
      .where('dm_channel_id', '=', dmChannelId)
      .where('user_id', '=', userId)
      .execute();
  }

  /** The conversations the user is in, most recently active first. */
  channelsOf(userId: string): Promise<DmChannelRow[]> {
    return this.db
      .selectFrom('dm_channels')
      .innerJoin('dm_channel_members', 'dm_channel_members.dm_channel_id', 'dm_channels.id')
      .selectAll('dm_channels')
      .where('dm_channel_members.user_id', '=', userId)
      .orderBy('dm_channels.updated_at', 'desc')
      .execute();
  }

  async memberIdsOf(dmChannelId: string): Promise<string[]> {
    const rows = await this.db
      .selectFrom('dm_channel_members')
      .select('user_id')
      .where('dm_channel_id', '=', dmChannelId)
      .orderBy('joined_at')
      .orderBy('user_id')
      .execute();
    return rows.map((r) => r.user_id);
  }

  /** The members of each conversation, in the order they joined. */
  async membersOf(dmChannelIds: readonly string[]): Promise<Map<string, DmMember[]>> {
    const byChannel = new Map<string, DmMember[]>();
    if (dmChannelIds.length === 0) return byChannel;
    const rows = await this.db
      .selectFrom('dm_channel_members')
      .innerJoin('users', 'users.id', 'dm_channel_members.user_id')
      .select([
        'dm_channel_members.dm_channel_id',
        'users.id',
        'users.username',
        'users.display_name',
        'users.avatar_url',
      ])
      .where('dm_channel_members.dm_channel_id', 'in', [...dmChannelIds])
      .orderBy('dm_channel_members.joined_at')
      .orderBy('users.id')
      .execute();
    for (const row of rows) {
      const list = byChannel.get(row.dm_channel_id) ?? [];
      list.push(toDmMember(row));
      byChannel.set(row.dm_channel_id, list);
    }
    return byChannel;
  }

  async memberOf(userId: string): Promise<DmMember | undefined> {
    const row = await this.db
      .selectFrom('users')
      .select(['id', 'username', 'display_name', 'avatar_url'])
      .where('id', '=', userId)
      .executeTakeFirst();
    return row ? toDmMember(row) : undefined;
  }

  /** Per conversation, the messages of others newer than the user's read marker. */
  async unreadCounts(userId: string, dmChannelIds: readonly string[]): Promise<Map<string, number>> {
    if (dmChannelIds.length === 0) return new Map();
    const rows = await this.db
      .selectFrom('dm_messages')
      .innerJoin('dm_channel_members as me', (join) =>
        join.onRef('me.dm_channel_id', '=', 'dm_messages.dm_channel_id').on('me.user_id', '=', userId),
      )
      .select(['dm_messages.dm_channel_id', (eb) => eb.fn.countAll<number>().as('n')])
      .where('dm_messages.dm_channel_id', 'in', [...dmChannelIds])
      .where('dm_messages.user_id', '!=', userId)
      .whereRef('dm_messages.seq', '>', 'me.last_read_seq')
      .groupBy('dm_messages.dm_channel_id')
      .execute();
    return new Map(rows.map((r) => [r.dm_channel_id, Number(r.n)]));
  }
}

/**
 * Join times of members added together: the creator first, then the others in the order named,
 * one millisecond apart, so that member lists (and the titles made of them) keep that order.
 */
function joinTimes(now: string): (index: number) => string {
  const base = Date.parse(now);
  return (index) => new Date(base + index).toISOString();
}

function toDmMember(row: {
  id: string;
  username: string;
  display_name: string | null;
  avatar_url: string | null;
}): DmMember {
  return {
    userId: row.id,
    username: row.username,
    displayName: row.display_name,
    avatarUrl: row.avatar_url,
    activeAvatarDecoration: null,
    activeNameColor: null,
    activeNamePlate: null,
    activeChatBubble: null,
  };
}
