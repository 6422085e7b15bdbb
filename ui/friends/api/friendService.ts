import type { BlockedUser, FriendActionResult, FriendRequest, Friendship } from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** The /friends endpoints: one operation per endpoint, each completing with the decoded answer. */
export const friendService = {
  getFriends: async () => (await apiClient().get<Friendship[]>('/friends')).data,
  getOnlineFriends: async () => (await apiClient().get<Friendship[]>('/friends/online')).data,
  getPendingRequests: async () => (await apiClient().get<FriendRequest[]>('/friends/pending')).data,
  getBlocked: async () => (await apiClient().get<BlockedUser[]>('/friends/blocked')).data,
  sendRequest: async (username: string) =>
    (await apiClient().post<FriendRequest>('/friends/request', { username })).data,
  acceptRequest: async (requestId: string) =>
    (await apiClient().post<FriendActionResult>(`/friends/accept/${id(requestId)}`)).data,
  rejectRequest: async (requestId: string) =>
    (await apiClient().post<FriendActionResult>(`/friends/reject/${id(requestId)}`)).data,
  removeFriend: async (userId: string) => (await apiClient().delete<FriendActionResult>(`/friends/${id(userId)}`)).data,
  blockUser: async (userId: string) =>
    (await apiClient().post<FriendActionResult>(`/friends/block/${id(userId)}`)).data,
  unblockUser: async (userId: string) =>
    (await apiClient().delete<FriendActionResult>(`/friends/block/${id(userId)}`)).data,
};

export type FriendServiceApi = typeof friendService;
