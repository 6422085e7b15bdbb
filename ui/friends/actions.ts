import { errorMessageOf } from '../core/api';
import { t } from '../core/i18n';
import { toast } from '../core/toast';
import { friendService } from './api/friendService';
import { useFriendStore } from './store/FriendStore';

/**
 * The home view's add-friend row: true when the request went out (the field then empties). The
 * request is kept, so that the Pending tab shows it as outgoing.
 */
export async function sendRequestByName(username: string): Promise<boolean> {
  const name = username.trim();
  if (!name) return false;
  try {
    useFriendStore.getState().addPendingRequest(await friendService.sendRequest(name));
    toast.success(t('friends.requestSent'));
    return true;
  } catch (err) {
    toast.error(`${t('friends.requestFailed')}: ${errorMessageOf(err)}`);
    return false;
  }
}

/** Add friend from a user surface (member menu, user card): the request is kept as sent. */
export async function sendRequestToUser(username: string): Promise<boolean> {
  try {
    const request = await friendService.sendRequest(username);
    useFriendStore.getState().addPendingRequest(request);
    toast.success(t('friends.requestSent'));
    return true;
  } catch (err) {
    toast.error(errorMessageOf(err));
    return false;
  }
}

/** Runs one friend action; on success applies `then` to the store and shows `doneKey` when given. */
async function act(call: () => Promise<unknown>, then: () => void, doneKey?: string): Promise<boolean> {
  try {
    await call();
    then();
    if (doneKey) toast.success(t(doneKey));
    return true;
  } catch (err) {
    toast.error(errorMessageOf(err));
    return false;
  }
}

export const removeFriend = (userId: string) =>
  act(
    () => friendService.removeFriend(userId),
    () => useFriendStore.getState().removeFriend(userId),
    'contextMenu.friendRemoved',
  );

export const acceptRequest = (requestId: string) =>
  act(
    () => friendService.acceptRequest(requestId),
    () => useFriendStore.getState().removePendingRequest(requestId),
  );

export const rejectRequest = (requestId: string) =>
  act(
    () => friendService.rejectRequest(requestId),
    () => useFriendStore.getState().removePendingRequest(requestId),
  );

/** Blocks a user: they leave the friend list and every request with them goes. */
export const blockUser = (userId: string) =>
  act(
    () => friendService.blockUser(userId),
    () => {
      const store = useFriendStore.getState();
      store.removeFriend(userId);
      for (const r of store.pendingRequests) {
        if (r.requesterId === userId || r.addresseeId === userId) store.removePendingRequest(r.id);
      }
    },
    'friends.userBlocked',
  );

export const unblockUser = (userId: string) =>
  act(
    () => friendService.unblockUser(userId),
    () => undefined,
    'friends.userUnblocked',
  );
