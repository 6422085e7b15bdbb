import type { Relation } from '../types';

/** Where a user is shown with friend actions. */
export type FriendSurface = 'memberMenu' | 'conversationMenu' | 'voiceParticipantMenu' | 'userCard';

/** The add-friend entry of one surface: absent, offered, or shown as a disabled "Pending request". */
export type AddFriendEntry =
  | { kind: 'hidden' }
  | { kind: 'add'; labelKey: 'contextMenu.addFriend' }
  | { kind: 'pending'; labelKey: 'friends.pendingRequest' };

export interface FriendEntries {
  addFriend: AddFriendEntry;
  /** "contextMenu.removeFriend", danger style. */
  removeFriend: boolean;
  /** "contextMenu.blockUser", danger style. */
  blockUser: boolean;
}

const HIDDEN: AddFriendEntry = { kind: 'hidden' };
const ADD: AddFriendEntry = { kind: 'add', labelKey: 'contextMenu.addFriend' };
const PENDING: AddFriendEntry = { kind: 'pending', labelKey: 'friends.pendingRequest' };

/**
 * The friend entries a surface offers for the viewed user, by how the signed-in user stands to
 * them. Never any for the signed-in user themselves.
 */
export function friendEntriesFor(surface: FriendSurface, relation: Relation, isSelf = false): FriendEntries {
  const none: FriendEntries = { addFriend: HIDDEN, removeFriend: false, blockUser: false };
  if (isSelf) return none;
  const isFriend = relation === 'friend';
  switch (surface) {
    case 'memberMenu':
    case 'voiceParticipantMenu': {
      const addFriend =
        isFriend || relation === 'outgoingRequest' ? HIDDEN : relation === 'incomingRequest' ? PENDING : ADD;
      return { addFriend, removeFriend: surface === 'memberMenu' && isFriend, blockUser: false };
    }
    case 'conversationMenu':
      return { addFriend: HIDDEN, removeFriend: isFriend, blockUser: true };
    case 'userCard':
      // The card's icon button shows only when there is no relation at all.
      return { ...none, addFriend: relation === 'none' ? ADD : HIDDEN };
  }
}
