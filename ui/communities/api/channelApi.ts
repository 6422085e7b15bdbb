import type {
  Category,
  Channel,
  ChannelMessagePage,
  CreateCategoryRequest,
  CreateChannelRequest,
  ReorderCategoriesRequest,
  ReorderChannelsRequest,
  UpdateCategoryRequest,
  UpdateChannelRequest,
} from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;
const base = (serverId: string) => `/servers/${id(serverId)}`;

/** Channels and categories of a server, plus the newest messages a dashboard card shows. */
export const channelApi = {
  list: async (serverId: string) => (await apiClient().get<Channel[]>(`${base(serverId)}/channels`)).data,
  create: async (serverId: string, body: CreateChannelRequest) =>
    (await apiClient().post<Channel>(`${base(serverId)}/channels`, body)).data,
  update: async (serverId: string, channelId: string, body: UpdateChannelRequest) =>
    (await apiClient().patch<Channel>(`${base(serverId)}/channels/${id(channelId)}`, body)).data,
  remove: async (serverId: string, channelId: string) => {
    await apiClient().delete(`${base(serverId)}/channels/${id(channelId)}`);
  },
  saveLayout: async (serverId: string, body: ReorderChannelsRequest) => {
    await apiClient().patch(`${base(serverId)}/channels/reorder`, body);
  },
  categories: async (serverId: string) => (await apiClient().get<Category[]>(`${base(serverId)}/categories`)).data,
  createCategory: async (serverId: string, body: CreateCategoryRequest) =>
    (await apiClient().post<Category>(`${base(serverId)}/categories`, body)).data,
  updateCategory: async (serverId: string, categoryId: string, body: UpdateCategoryRequest) =>
    (await apiClient().patch<Category>(`${base(serverId)}/categories/${id(categoryId)}`, body)).data,
  reorderCategories: async (serverId: string, body: ReorderCategoriesRequest) => {
    await apiClient().patch(`${base(serverId)}/categories/reorder`, body);
  },
  latestMessages: async (channelId: string, limit: number) =>
    (await apiClient().get<ChannelMessagePage>(`/channels/${id(channelId)}/messages`, { limit })).data,
};
