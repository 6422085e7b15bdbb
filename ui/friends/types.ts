import type { FriendRequest, FriendUser } from '@kavrim/contract';

export type { BlockedUser, FriendRequest, FriendUser, Friendship } from '@kavrim/contract';

/** A request as this client holds it: the sender's record may be missing. */
export type PendingRequest = Omit<FriendRequest, 'requester' | 'addressee'> & {
  requester?: FriendUser;
  addressee?: FriendUser;
};

/** How the signed-in user stands to another user. */
export type Relation = 'none' | 'friend' | 'outgoingRequest' | 'incomingRequest';
