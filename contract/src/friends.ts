// Friends: friendship entries, friend requests and blocks, as the /friends routes answer them.

import type { MemberUser } from './communities.js';

export const FRIEND_ERROR_CODES = [
  'FRIEND_REQUEST_SELF',
  'FRIEND_REQUEST_EXISTS',
  'FRIEND_REQUEST_INCOMING',
  'ALREADY_FRIENDS',
  'FRIEND_REQUEST_BLOCKED',
  'FRIEND_REQUEST_NOT_FOUND',
  'NOT_FRIENDS',
  'BLOCK_SELF',
] as const;
export type FriendErrorCode = (typeof FRIEND_ERROR_CODES)[number];

/** A friend (or a request's sender) as the friend lists show them, with live presence. */
export type FriendUser = MemberUser;

/** One entry of GET /friends and GET /friends/online. */
export type Friendship = {
  id: string;
  /** The friend's user id (the same as `friend.id`). */
  friendId: string;
  friend: FriendUser;
  createdAt: string;
};

export type FriendRequestStatus = 'PENDING';

/** An open friend request; an answered one no longer exists. */
export type FriendRequest = {
  id: string;
  requesterId: string;
  addresseeId: string;
  status: FriendRequestStatus;
  requester?: FriendUser;
  addressee?: FriendUser;
  createdAt: string;
};

/** Answer of the friend actions that change a relation (accept, reject, remove, block, unblock). */
export type FriendActionResult = { success: true };

/** One entry of GET /friends/blocked. */
export type BlockedUser = {
  userId: string;
  user: FriendUser;
  createdAt: string;
};

/** Longest user name a request may name. */
export const FRIEND_USERNAME_MAX = 32;
