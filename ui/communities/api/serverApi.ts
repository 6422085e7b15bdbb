import type {
  CreateInviteRequest,
  CreateServerRequest,
  Invite,
  InviteInfo,
  Member,
  Server,
  ServerVoiceRosters,
  UpdateServerRequest,
} from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** Servers, members and invites: one operation per endpoint, completing with the answer's body. */
export const serverApi = {
  myServers: async () => (await apiClient().get<Server[]>('/servers/my')).data,
  create: async (body: CreateServerRequest) => (await apiClient().post<Server>('/servers', body)).data,
  update: async (serverId: string, body: UpdateServerRequest) =>
    (await apiClient().patch<Server>(`/servers/${id(serverId)}`, body)).data,
  remove: async (serverId: string) => {
    await apiClient().delete(`/servers/${id(serverId)}`);
  },
  leave: async (serverId: string) => {
    await apiClient().post(`/servers/${id(serverId)}/leave`);
  },
  members: async (serverId: string) => (await apiClient().get<Member[]>(`/servers/${id(serverId)}/members`)).data,
  kick: async (serverId: string, userId: string) => {
    await apiClient().post(`/servers/${id(serverId)}/kick/${id(userId)}`);
  },
  ban: async (serverId: string, userId: string) => {
    await apiClient().post(`/servers/${id(serverId)}/ban/${id(userId)}`);
  },
  createInvite: async (serverId: string, body: CreateInviteRequest) =>
    (await apiClient().post<Invite>(`/servers/${id(serverId)}/invites`, body)).data,
  inviteInfo: async (code: string) => (await apiClient().get<InviteInfo>(`/invites/${id(code)}`)).data,
  joinInvite: async (code: string) => (await apiClient().post<Server>(`/invites/${id(code)}/join`)).data,
  voiceParticipants: async (serverId: string) =>
    (await apiClient().get<ServerVoiceRosters>(`/voice/server/${id(serverId)}/participants`)).data,
};
