// The friends subsystem: friend lists and requests, the friends page, the "friend:" events.
export { friendsSubsystem } from './subsystem';
export { useFriendStore, relationOf } from './store/FriendStore';
export { friendService } from './api/friendService';
export { sendRequestToUser, removeFriend, blockUser, unblockUser } from './actions';
export type { PendingRequest, Relation } from './types';
export { friendEntriesFor, type AddFriendEntry, type FriendEntries, type FriendSurface } from './model/surfaces';
