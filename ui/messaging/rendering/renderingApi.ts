import type { InviteInfo, LinkPreview, Server } from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** The service calls message rendering makes: link previews, invite look-up and join. */
export const renderingApi = {
  linkPreview: async (url: string) => (await apiClient().get<LinkPreview>('/channels/link-preview', { url })).data,
  inviteInfo: async (code: string) => (await apiClient().get<InviteInfo>(`/invites/${id(code)}`)).data,
  joinInvite: async (code: string) => (await apiClient().post<Server>(`/invites/${id(code)}/join`)).data,
};
