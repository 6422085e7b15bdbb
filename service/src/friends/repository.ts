import type { FriendUser, UserStatus } from '@kavrim/contract';
import type { Selectable } from 'kysely';
import { newId } from '../shared/ids.js';
import type { Db } from '../storage/database.js';
import { isUniqueViolation } from '../storage/dialect.js';
import type { FriendRequestsTable } from '../storage/schema.js';
import { orderedPair, pairKeyOf } from './relations.js';

export type FriendRequestRow = Selectable<FriendRequestsTable>;

/** How a user's live status is known (the realtime presence recorder): "OFFLINE" without a connection. */
export interface PresenceLookup {
  effectiveStatus(userId: string): Promise<UserStatus>;
}

export interface FriendshipRow {
  id: string;
  friendId: string;
  createdAt: string;
}

/** The SQL of the friends domain; the rules live in `FriendService`. */
export class FriendRepository {
  constructor(
    private readonly db: Db,
    private readonly presence: PresenceLookup,
  ) {}

  /** The id of the user with this name, letter case ignored (names are unique that way). */
  async userIdByName(username: string): Promise<string | null> {
    const row = await this.db
      .selectFrom('users')
      .select('id')
      .where((eb) => eb(eb.fn('lower', ['username']), '=', username.toLowerCase()))
      .executeTakeFirst();
    return row?.id ?? null;
  }

  async userExists(userId: string): Promise<boolean> {
    const row = await this.db.selectFrom('users').select('id').where('id', '=', userId).executeTakeFirst();
    return row !== undefined;
  }

  /** Public records with live status, by id; unknown ids are left out. */
  async users(userIds: readonly string[]): Promise<Map<string, FriendUser>> {
    const out = new Map<string, FriendUser>();
    if (userIds.length === 0) return out;
    const rows = await this.db
      .selectFrom('users as u')
      .leftJoin('user_presence as p', 'p.user_id', 'u.id')
      .select([
        'u.id',
        'u.username',
        'u.display_name',
        'u.avatar_url',
        'u.custom_status',
        'p.current_activity',
        'p.current_activity_details',
      ])
      .where('u.id', 'in', [...new Set(userIds)])
      .execute();
    await Promise.all(
      rows.map(async (row) => {
        out.set(row.id, {
          id: row.id,
          username: row.username,
          displayName: row.display_name,
          avatarUrl: row.avatar_url,
          status: await this.presence.effectiveStatus(row.id),
          customStatus: row.custom_status,
          currentActivity: row.current_activity ?? null,
          currentActivityDetails: row.current_activity_details ?? null,
          activeAvatarDecoration: null,
          activeNameColor: null,
          activeNamePlate: null,
          activeProfileEffect: null,
          activeProfileBanner: null,
          activeChatBubble: null,
        });
      }),
    );
    return out;
  }

  /** The open request between the two users, whichever of them sent it. */
  async requestBetween(a: string, b: string): Promise<FriendRequestRow | undefined> {
    return this.db.selectFrom('friend_requests').selectAll().where('pair_key', '=', pairKeyOf(a, b)).executeTakeFirst();
  }

  async request(requestId: string): Promise<FriendRequestRow | undefined> {
    return this.db.selectFrom('friend_requests').selectAll().where('id', '=', requestId).executeTakeFirst();
  }

  /**
   * Records a request; null when the pair already has an open request (the unique pair key
   * decides between two sent at the same moment, in either direction).
   */
  async insertRequest(requesterId: string, addresseeId: string): Promise<FriendRequestRow | null> {
    const row: FriendRequestRow = {
      id: newId(),
      requester_id: requesterId,
      addressee_id: addresseeId,
      pair_key: pairKeyOf(requesterId, addresseeId),
      created_at: new Date().toISOString(),
    };
    try {
      await this.db.insertInto('friend_requests').values(row).execute();
      return row;
    } catch (err) {
      if (isUniqueViolation(err)) return null;
      throw err;
    }
  }

  /** Open requests the user sent or received, newest first. */
  async pendingOf(userId: string): Promise<FriendRequestRow[]> {
    return this.db
      .selectFrom('friend_requests')
      .selectAll()
      .where((eb) => eb.or([eb('requester_id', '=', userId), eb('addressee_id', '=', userId)]))
      .orderBy('created_at', 'desc')
      .orderBy('id', 'desc')
      .execute();
  }

  /** Deletes the request; false when it was already gone (answered meanwhile). */
  async deleteRequest(requestId: string): Promise<boolean> {
    const result = await this.db.deleteFrom('friend_requests').where('id', '=', requestId).executeTakeFirst();
    return Number(result.numDeletedRows) > 0;
  }

  /**
   * Answers a request with a friendship, in one transaction: the request is deleted and the pair
   * becomes friends. Null when the request was gone already (a second accept racing the first);
   * `created` false when the pair were friends already.
   */
  async acceptRequest(request: FriendRequestRow): Promise<{ created: boolean } | null> {
    return this.db.transaction().execute(async (trx) => {
      const deleted = await trx.deleteFrom('friend_requests').where('id', '=', request.id).executeTakeFirst();
      if (Number(deleted.numDeletedRows) === 0) return null;
      const [low, high] = orderedPair(request.requester_id, request.addressee_id);
      const inserted = await trx
        .insertInto('friendships')
        .values({ id: newId(), user_low: low, user_high: high, created_at: new Date().toISOString() })
        .onConflict((oc) => oc.columns(['user_low', 'user_high']).doNothing())
        .executeTakeFirst();
      return { created: Number(inserted.numInsertedOrUpdatedRows ?? 0) > 0 };
    });
  }

  /** The user's friendships in the order they were made. */
  async friendshipsOf(userId: string): Promise<FriendshipRow[]> {
    const rows = await this.db
      .selectFrom('friendships')
      .select(['id', 'user_low', 'user_high', 'created_at'])
      .where((eb) => eb.or([eb('user_low', '=', userId), eb('user_high', '=', userId)]))
      .orderBy('created_at')
      .orderBy('id')
      .execute();
    return rows.map((r) => ({
      id: r.id,
      friendId: r.user_low === userId ? r.user_high : r.user_low,
      createdAt: r.created_at,
    }));
  }

  /** Ends the friendship; false when there was none. */
  async deleteFriendship(a: string, b: string): Promise<boolean> {
    const [low, high] = orderedPair(a, b);
    const result = await this.db
      .deleteFrom('friendships')
      .where('user_low', '=', low)
      .where('user_high', '=', high)
      .executeTakeFirst();
    return Number(result.numDeletedRows) > 0;
  }

  /**
   * Records the block and clears what the pair shared (friendship, open request) in one
   * transaction. Tells whether a friendship ended, so that both sides can be told.
   */
  async block(blockerId: string, blockedId: string): Promise<{ endedFriendship: boolean }> {
    return this.db.transaction().execute(async (trx) => {
      await trx
        .insertInto('user_blocks')
        .values({ blocker_id: blockerId, blocked_id: blockedId, created_at: new Date().toISOString() })
        .onConflict((oc) => oc.columns(['blocker_id', 'blocked_id']).doNothing())
        .execute();
      await trx.deleteFrom('friend_requests').where('pair_key', '=', pairKeyOf(blockerId, blockedId)).execute();
      const [low, high] = orderedPair(blockerId, blockedId);
      const ended = await trx
        .deleteFrom('friendships')
        .where('user_low', '=', low)
        .where('user_high', '=', high)
        .executeTakeFirst();
      return { endedFriendship: Number(ended.numDeletedRows) > 0 };
    });
  }

  async unblock(blockerId: string, blockedId: string): Promise<void> {
    await this.db
      .deleteFrom('user_blocks')
      .where('blocker_id', '=', blockerId)
      .where('blocked_id', '=', blockedId)
      .execute();
  }

  async blockedBy(blockerId: string): Promise<{ userId: string; createdAt: string }[]> {
    const rows = await this.db
      .selectFrom('user_blocks')
      .select(['blocked_id', 'created_at'])
      .where('blocker_id', '=', blockerId)
      .orderBy('created_at')
      .execute();
    return rows.map((r) => ({ userId: r.blocked_id, createdAt: r.created_at }));
  }
}
