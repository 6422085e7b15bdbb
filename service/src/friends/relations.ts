import type { Db } from '../storage/database.js';

/**
 * The questions other domains ask about how two users stand (presence widens its audience with
 * `friendIdsOf`, direct messages refuse a blocked pair with `isBlockedBetween`). Plain queries,
 * usable without the friends routes.
 */

/** A pair of users in one fixed order, smaller id first. */
export function orderedPair(a: string, b: string): [low: string, high: string] {
  return a < b ? [a, b] : [b, a];
}

/** "<smaller id>:<larger id>": the one key of a pair, whoever of the two acts. */
export function pairKeyOf(a: string, b: string): string {
  return orderedPair(a, b).join(':');
}

/** Ids of the user's friends. */
export async function friendIdsOf(db: Db, userId: string): Promise<string[]> {
  const rows = await db
    .selectFrom('friendships')
    .select('user_high as friendId')
    .where('user_low', '=', userId)
    .unionAll(db.selectFrom('friendships').select('user_low as friendId').where('user_high', '=', userId))
    .execute();
  return rows.map((r) => r.friendId);
}

export async function areFriends(db: Db, a: string, b: string): Promise<boolean> {
  const [low, high] = orderedPair(a, b);
  const row = await db
    .selectFrom('friendships')
    .select('id')
    .where('user_low', '=', low)
    .where('user_high', '=', high)
    .executeTakeFirst();
  return row !== undefined;
}

/** True when `blockerId` blocked `blockedId` (one direction). */
export async function hasBlocked(db: Db, blockerId: string, blockedId: string): Promise<boolean> {
  const row = await db
    .selectFrom('user_blocks')
    .select('blocker_id')
    .where('blocker_id', '=', blockerId)
    .where('blocked_id', '=', blockedId)
    .executeTakeFirst();
  return row !== undefined;
}

/** True when either user blocked the other: no requests, no direct messages between them. */
export async function isBlockedBetween(db: Db, a: string, b: string): Promise<boolean> {
  const row = await db
    .selectFrom('user_blocks')
    .select('blocker_id')
    .where((eb) =>
      eb.or([
        eb.and([eb('blocker_id', '=', a), eb('blocked_id', '=', b)]),
        eb.and([eb('blocker_id', '=', b), eb('blocked_id', '=', a)]),
      ]),
    )
    .executeTakeFirst();
  return row !== undefined;
}

/** The block question bound to a database, for domains that take it as a dependency (direct messages). */
export function blockCheckOf(db: Db): { isBlockedBetween(a: string, b: string): Promise<boolean> } {
  return { isBlockedBetween: (a, b) => isBlockedBetween(db, a, b) };
}
