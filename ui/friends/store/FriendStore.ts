import { create } from 'zustand';
import type { UserStatus } from '@kavrim/contract';
import type { FriendUser, PendingRequest, Relation } from '../types';

export interface FriendState {
  /** All friends, in the service's order, then appended as they arrive. */
  friends: FriendUser[];
  /** Friends currently not offline. */
  onlineFriends: FriendUser[];
  /** Requests this client knows of, newest first. */
  pendingRequests: PendingRequest[];
  setFriends(friends: FriendUser[]): void;
  setOnlineFriends(friends: FriendUser[]): void;
  setPendingRequests(requests: PendingRequest[]): void;
  /** Ignores a known id. */
  addFriend(friend: FriendUser): void;
  /** From both lists. */
  removeFriend(userId: string): void;
  /** Ignores a known request id; otherwise puts the request first. */
  addPendingRequest(request: PendingRequest): void;
  removePendingRequest(requestId: string): void;
  /** A friend came online (or changed status while online): into `onlineFriends` once. */
  setUserOnline(user: Pick<FriendUser, 'id'> & Partial<FriendUser>): void;
  setUserOffline(userId: string): void;
  /** Applies a pushed status: "OFFLINE" takes the friend out of the online list, others put them in. */
  updateFriendStatus(userId: string, status: UserStatus): void;
  updateFriendActivity(userId: string, activity: string | null, details: string | null): void;
  updateFriendDecorations(userId: string, decorations: Partial<FriendUser>): void;
  reset(): void;
}

const withoutId = <T extends { id: string }>(list: T[], id: string): T[] => list.filter((x) => x.id !== id);
const patch = (list: FriendUser[], id: string, change: Partial<FriendUser>): FriendUser[] =>
  list.some((x) => x.id === id) ? list.map((x) => (x.id === id ? { ...x, ...change, id } : x)) : list;

const EMPTY = { friends: [], onlineFriends: [], pendingRequests: [] };

/** The friend lists. Applying the same friend or request twice (REST answer and event) changes nothing. */
export const useFriendStore = create<FriendState>()((set, get) => ({
  ...EMPTY,
  setFriends: (friends) => set({ friends }),
  setOnlineFriends: (onlineFriends) => set({ onlineFriends }),
  setPendingRequests: (pendingRequests) => set({ pendingRequests }),
  addFriend: (friend) => {
    if (get().friends.some((f) => f.id === friend.id)) return;
    set((s) => ({ friends: [...s.friends, friend] }));
  },
  removeFriend: (userId) =>
    set((s) => ({ friends: withoutId(s.friends, userId), onlineFriends: withoutId(s.onlineFriends, userId) })),
  addPendingRequest: (request) => {
    if (get().pendingRequests.some((r) => r.id === request.id)) return;
    set((s) => ({ pendingRequests: [request, ...s.pendingRequests] }));
  },
  removePendingRequest: (requestId) => set((s) => ({ pendingRequests: withoutId(s.pendingRequests, requestId) })),
  setUserOnline: (user) =>
    set((s) => {
      const friend = s.friends.find((f) => f.id === user.id);
      if (!friend) return s;
      const merged = { ...friend, ...user };
      const friends = patch(s.friends, user.id, user);
      const known = s.onlineFriends.some((f) => f.id === user.id);
      return { friends, onlineFriends: known ? patch(s.onlineFriends, user.id, user) : [...s.onlineFriends, merged] };
    }),
  setUserOffline: (userId) =>
    set((s) => ({
      friends: patch(s.friends, userId, { status: 'OFFLINE' }),
      onlineFriends: withoutId(s.onlineFriends, userId),
    })),
  updateFriendStatus: (userId, status) => {
    if (status === 'OFFLINE') get().setUserOffline(userId);
    else get().setUserOnline({ id: userId, status });
  },
  updateFriendActivity: (userId, activity, details) =>
    set((s) => {
      const change = { currentActivity: activity, currentActivityDetails: details };
      return { friends: patch(s.friends, userId, change), onlineFriends: patch(s.onlineFriends, userId, change) };
    }),
  updateFriendDecorations: (userId, decorations) =>
    set((s) => ({
      friends: patch(s.friends, userId, decorations),
      onlineFriends: patch(s.onlineFriends, userId, decorations),
    })),
  reset: () => set(EMPTY),
}));

/**
 * How the signed-in user stands to `userId`, from what this client holds: a friend, a request
 * sent to them, a request received from them, or nothing.
 */
export function relationOf(state: Pick<FriendState, 'friends' | 'pendingRequests'>, userId: string): Relation {
  if (state.friends.some((f) => f.id === userId)) return 'friend';
  const open = state.pendingRequests.filter((r) => r.status === 'PENDING');
  if (open.some((r) => r.addresseeId === userId)) return 'outgoingRequest';
  if (open.some((r) => r.requesterId === userId)) return 'incomingRequest';
  return 'none';
}
