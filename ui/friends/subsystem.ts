import { useMemo } from 'react';
import { registerCommunityPeers, useServerStore, type FriendSummary } from '../communities';
import { defineSubsystem } from '../core/subsystem';
import { onPresence, type PresenceChange } from '../presence';
import { removeFriend, sendRequestToUser } from './actions';
import { friendEventHandlers } from './store/friendEvents';
import { relationOf, useFriendStore } from './store/FriendStore';
import { FriendsPage } from './views/FriendsPage';

function useFriendSummaries(): FriendSummary[] {
  const friends = useFriendStore((s) => s.friends);
  return useMemo(
    () => friends.map(({ id, username, displayName, avatarUrl }) => ({ id, username, displayName, avatarUrl })),
    [friends],
  );
}

/** Add friend from a member menu: the member's user name comes from the server's member list. */
async function addFriendById(userId: string): Promise<void> {
  const member = useServerStore.getState().members.find((m) => m.userId === userId);
  if (member) await sendRequestToUser(member.user.username);
}

/** Presence heard about a friend moves them in or out of the online list and updates their game. */
function applyPresence(change: PresenceChange): void {
  const store = useFriendStore.getState();
  if (!store.friends.some((f) => f.id === change.userId)) return;
  if (change.kind === 'status') store.updateFriendStatus(change.userId, change.status);
  else store.updateFriendActivity(change.userId, change.activity, change.details);
}

let stopFollowingPresence: (() => void) | null = null;

/**
 * Friends: the friend lists and requests, the "friend:" events, the friends page as the home view
 * ("/" and "/friends"), and the friend entries other subsystems' menus offer.
 */
export const friendsSubsystem = defineSubsystem({
  name: 'friends',
  slots: { HomeView: FriendsPage },
  realtime: friendEventHandlers,
  onSignedIn: () => {
    registerCommunityPeers({
      useFriends: useFriendSummaries,
      relationOf: (userId) => relationOf(useFriendStore.getState(), userId),
      addFriend: addFriendById,
      removeFriend: async (userId) => {
        await removeFriend(userId);
      },
    });
    stopFollowingPresence?.();
    stopFollowingPresence = onPresence(applyPresence);
  },
  onSignedOut: () => {
    stopFollowingPresence?.();
    stopFollowingPresence = null;
    // Another account may sign in on this page next: it must not see these lists.
    useFriendStore.getState().reset();
  },
  testStores: { friends: useFriendStore },
});
