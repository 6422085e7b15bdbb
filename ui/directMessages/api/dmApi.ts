import type { DmChannel, Message, MessagePage } from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** A friend as the group and add-member pickers need one (answer items of GET /friends). */
export interface FriendEntry {
  friend: { id: string; username: string; displayName: string | null; avatarUrl: string | null };
}

/** Direct conversations: one operation per endpoint, each completing with the decoded answer. */
export const dmApi = {
  list: async () => (await apiClient().get<DmChannel[]>('/dm')).data,
  open: async (targetUserId: string) => (await apiClient().post<DmChannel>('/dm', { targetUserId })).data,
  createGroup: async (targetUserIds: string[]) =>
    (await apiClient().post<DmChannel>('/dm/group', { targetUserIds })).data,
  addMember: async (dmChannelId: string, targetUserId: string) =>
    (await apiClient().post<DmChannel>(`/dm/${id(dmChannelId)}/members`, { targetUserId })).data,
  markRead: async (dmChannelId: string) => {
    await apiClient().post(`/dm/${id(dmChannelId)}/read`);
  },
  /** Newest first; `cursor` for the next older page. */
  messages: async (dmChannelId: string, limit: number, cursor?: string | null) =>
    (await apiClient().get<MessagePage>(`/dm/${id(dmChannelId)}/messages`, { limit, ...(cursor ? { cursor } : {}) }))
      .data,
  /** Oldest first: the messages after `afterId`. */
  messagesAfter: async (dmChannelId: string, afterId: string, limit: number) =>
    (await apiClient().get<MessagePage>(`/dm/${id(dmChannelId)}/messages`, { limit, after: afterId })).data,
  send: async (dmChannelId: string, content: string, attachments?: Message['attachments']) =>
    (await apiClient().post<Message>(`/dm/${id(dmChannelId)}/messages`, { content, attachments })).data,
  friends: async () => (await apiClient().get<FriendEntry[]>('/friends')).data,
};

export type DmApi = typeof dmApi;
