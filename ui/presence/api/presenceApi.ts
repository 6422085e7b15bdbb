import type {
  CurrentUser,
  CustomStatusAnswer,
  MusicActivityAnswer,
  MusicPlatform,
  SelectableStatus,
  UserCardRecord,
} from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;

/** Statuses, custom status, the user card's record and music activity. */
export const presenceApi = {
  setStatus: async (userId: string, status: SelectableStatus) =>
    (await apiClient().patch<CurrentUser>(`/users/${id(userId)}`, { status })).data,
  setCustomStatus: async (customStatus: string | null) =>
    (await apiClient().patch<CustomStatusAnswer>('/users/me/status', { customStatus })).data,
  user: async (userId: string) => (await apiClient().get<UserCardRecord>(`/users/${id(userId)}`)).data,
  musicOf: async (platform: MusicPlatform, userId: string) =>
    (await apiClient().get<MusicActivityAnswer>(`/platforms/${platform}/users/${id(userId)}/activity`)).data,
  ownMusic: async (platform: MusicPlatform) =>
    (await apiClient().get<MusicActivityAnswer>(`/platforms/${platform}/activity`)).data,
};
