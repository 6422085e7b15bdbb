import type {
  BoardCheckRequest,
  BoardPost,
  BoardVoteRequest,
  CreateBoardPostRequest,
  UpdateBoardPostRequest,
} from '@kavrim/contract';
import { apiClient, storageApi } from '../../core/api';

const id = encodeURIComponent;
const board = (serverId: string, channelId: string) => `/servers/${id(serverId)}/channels/${id(channelId)}/board`;
const post = (serverId: string, channelId: string, postId: string) => `${board(serverId, channelId)}/${id(postId)}`;

/** The board posts of a board channel; every call answers the service's post (or list). */
export const boardApi = {
  list: async (serverId: string, channelId: string) =>
    (await apiClient().get<BoardPost[]>(board(serverId, channelId))).data,
  create: async (serverId: string, channelId: string, body: CreateBoardPostRequest) =>
    (await apiClient().post<BoardPost>(board(serverId, channelId), body)).data,
  update: async (serverId: string, channelId: string, postId: string, body: UpdateBoardPostRequest) =>
    (await apiClient().patch<BoardPost>(post(serverId, channelId, postId), body)).data,
  remove: async (serverId: string, channelId: string, postId: string) => {
    await apiClient().delete(post(serverId, channelId, postId));
  },
  vote: async (serverId: string, channelId: string, postId: string, body: BoardVoteRequest) =>
    (await apiClient().post<BoardPost>(`${post(serverId, channelId, postId)}/vote`, body)).data,
  check: async (serverId: string, channelId: string, postId: string, body: BoardCheckRequest) =>
    (await apiClient().post<BoardPost>(`${post(serverId, channelId, postId)}/check`, body)).data,
  /** One image through the storage endpoint, recorded against the server; answers its media path. */
  uploadImage: async (serverId: string, file: Blob) => (await storageApi.upload(file, undefined, { serverId })).url,
};
