import type { Friendship } from '@kavrim/contract';
import { friendService, type FriendServiceApi } from '../api/friendService';
import { useFriendStore } from './FriendStore';

/**
 * Fills the friend lists when the home view opens with none: both lists are fetched at once and
 * replace the store only when both answered, so the counts never disagree. A failure leaves the
 * lists as they were, silently. Pending requests come along (they feed the Pending tab).
 */
export async function loadFriendLists(
  api: Pick<FriendServiceApi, 'getFriends' | 'getOnlineFriends' | 'getPendingRequests'> = friendService,
): Promise<void> {
  const store = useFriendStore.getState();
  if (store.friends.length > 0) return;
  let all: Friendship[];
  let online: Friendship[];
  try {
    [all, online] = await Promise.all([api.getFriends(), api.getOnlineFriends()]);
  } catch {
    return;
  }
  store.setFriends(all.map((f) => f.friend));
  store.setOnlineFriends(online.map((f) => f.friend));
  try {
    const pending = await api.getPendingRequests();
    // Requests heard meanwhile through events stay; the answer fills in the rest.
    const known = new Set(useFriendStore.getState().pendingRequests.map((r) => r.id));
    useFriendStore
      .getState()
      .setPendingRequests([...useFriendStore.getState().pendingRequests, ...pending.filter((r) => !known.has(r.id))]);
  } catch {
    // The pending tab keeps what events brought.
  }
}
