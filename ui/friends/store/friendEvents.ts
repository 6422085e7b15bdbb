import type { ServerEventPayload } from '@kavrim/contract';
import { playMessageSound } from '../../core/sound';
import { useSettingsStore } from '../../core/settings';
import type { FriendUser } from '../types';
import { useFriendStore } from './FriendStore';

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';
const isUser = (value: unknown): value is FriendUser =>
  typeof value === 'object' && value !== null && isText((value as { id?: unknown }).id);

/**
 * The "friend:" events, applied through the same store operations as the REST answers, so an
 * event for a change this client already made changes nothing. A malformed payload is dropped.
 */
export const friendEventHandlers = {
  'friend:request_received': (payload: ServerEventPayload<'friend:request_received'>) => {
    if (!isText(payload?.id) || !isText(payload.requesterId) || !isText(payload.addresseeId)) return;
    const store = useFriendStore.getState();
    const known = store.pendingRequests.some((r) => r.id === payload.id);
    store.addPendingRequest({
      id: payload.id,
      requesterId: payload.requesterId,
      addresseeId: payload.addresseeId,
      status: 'PENDING',
      ...(isUser(payload.requester) ? { requester: payload.requester } : {}),
      createdAt: isText(payload.createdAt) ? payload.createdAt : new Date().toISOString(),
    });
    if (!known && useSettingsStore.getState().notifyOnFriendRequest) playMessageSound();
  },
  'friend:request_accepted': (payload: ServerEventPayload<'friend:request_accepted'>) => {
    const friend = payload?.friend;
    if (!isUser(friend)) return;
    const store = useFriendStore.getState();
    store.addFriend(friend);
    if (friend.status && friend.status !== 'OFFLINE') store.setUserOnline(friend);
    // The request between the two is answered now: it leaves the pending list on this device too.
    for (const request of store.pendingRequests) {
      if (request.requesterId === friend.id || request.addresseeId === friend.id)
        store.removePendingRequest(request.id);
    }
  },
  'friend:removed': (payload: ServerEventPayload<'friend:removed'>) => {
    if (isText(payload?.userId)) useFriendStore.getState().removeFriend(payload.userId);
  },
};
