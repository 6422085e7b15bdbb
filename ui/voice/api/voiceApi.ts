import type { ServerVoiceRosters, VoiceResult, VoiceToken } from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** The voice REST operations; each completes with the decoded answer. */
export const voiceApi = {
  getToken: async (channelId: string) => (await apiClient().post<VoiceToken>('/voice/token', { channelId })).data,
  joinChannel: async (channelId: string) =>
    (await apiClient().post<VoiceResult>(`/voice/channels/${id(channelId)}/join`)).data,
  leaveChannel: async (channelId: string) =>
    (await apiClient().delete<VoiceResult>(`/voice/channels/${id(channelId)}/leave`)).data,
  getParticipants: async (channelId: string) =>
    (await apiClient().get<string[]>(`/voice/channels/${id(channelId)}/participants`)).data,
  getAllParticipants: async (serverId: string) =>
    (await apiClient().get<ServerVoiceRosters>(`/voice/server/${id(serverId)}/participants`)).data,
  moveUser: async (targetChannelId: string, targetUserId: string, fromChannelId: string) =>
    (
      await apiClient().post<VoiceResult>(`/voice/channels/${id(targetChannelId)}/move-user`, {
        targetUserId,
        fromChannelId,
      })
    ).data,
  muteUser: async (channelId: string, userId: string) =>
    (await apiClient().post<VoiceResult>(`/voice/channels/${id(channelId)}/mute-user`, { userId })).data,
  kickUser: async (channelId: string, userId: string) =>
    (await apiClient().post<VoiceResult>(`/voice/channels/${id(channelId)}/kick-user`, { userId })).data,
};

export type VoiceApi = typeof voiceApi;
