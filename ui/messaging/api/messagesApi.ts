import type { EditMessageRequest, Message, MessagePage, PinAnswer, SendMessageRequest } from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** Channel messages: one operation per endpoint, each completing with the decoded answer. */
export const messagesApi = {
  /** Newest first; `cursor` for the next older page. */
  list: async (channelId: string, limit: number, cursor?: string | null) =>
    (
      await apiClient().get<MessagePage>(`/channels/${id(channelId)}/messages`, {
        limit,
        ...(cursor ? { cursor } : {}),
      })
    ).data,
  /** Oldest first: the messages after `afterId`. */
  listAfter: async (channelId: string, afterId: string, limit: number) =>
    (await apiClient().get<MessagePage>(`/channels/${id(channelId)}/messages`, { limit, after: afterId })).data,
  send: async (channelId: string, body: SendMessageRequest) =>
    (await apiClient().post<Message>(`/channels/${id(channelId)}/messages`, body)).data,
  edit: async (messageId: string, body: EditMessageRequest) =>
    (await apiClient().patch<Message>(`/channels/messages/${id(messageId)}`, body)).data,
  remove: async (messageId: string) => {
    await apiClient().delete(`/channels/messages/${id(messageId)}`);
  },
  addReaction: async (messageId: string, emoji: string) => {
    await apiClient().post(`/channels/messages/${id(messageId)}/reactions/${id(emoji)}`);
  },
  removeReaction: async (messageId: string, emoji: string) => {
    await apiClient().delete(`/channels/messages/${id(messageId)}/reactions/${id(emoji)}`);
  },
  pin: async (messageId: string) => (await apiClient().post<PinAnswer>(`/chat/messages/${id(messageId)}/pin`)).data,
  unpin: async (messageId: string) => {
    await apiClient().delete(`/chat/messages/${id(messageId)}/pin`);
  },
  pins: async (channelId: string) => (await apiClient().get<Message[]>(`/chat/channels/${id(channelId)}/pins`)).data,
};

export type MessagesApi = typeof messagesApi;
