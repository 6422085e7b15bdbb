import type { CommunityErrorCode, FriendErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of friend requests, friendships and blocks. */
export const friendErrors = defineErrors({
  FRIEND_REQUEST_SELF: { status: 400, message: 'You cannot send a friend request to yourself' },
  FRIEND_REQUEST_EXISTS: { status: 409, message: 'You already sent this user a friend request' },
  FRIEND_REQUEST_INCOMING: {
    status: 409,
    message: 'This user already sent you a friend request: accept it instead',
  },
  ALREADY_FRIENDS: { status: 409, message: 'You are already friends with this user' },
  FRIEND_REQUEST_BLOCKED: { status: 403, message: 'You cannot send a friend request to this user' },
  FRIEND_REQUEST_NOT_FOUND: { status: 404, message: 'Friend request not found' },
  NOT_FRIENDS: { status: 404, message: 'This user is not your friend' },
  BLOCK_SELF: { status: 400, message: 'You cannot block yourself' },
} satisfies ErrorEntries<FriendErrorCode>);

/** Shared with the communities domain (same entry), named here so that friends stand on their own. */
export const friendUserErrors = defineErrors({
  USER_NOT_FOUND: { status: 404, message: 'User not found' },
} satisfies ErrorEntries<Extract<CommunityErrorCode, 'USER_NOT_FOUND'>>);
