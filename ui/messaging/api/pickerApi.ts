import type { GifPage, StickerPack, StickerPurchaseAnswer } from '@kavrim/contract';
import { apiClient } from '../../core/api';
import type { ServerEmoji } from '../types';

const id = encodeURIComponent;
export const GIF_PAGE = 20;

/** GIFs, sticker packs and server emojis for the composer's picker. */
export const pickerApi = {
  trendingGifs: async (pos?: string | null) =>
    (await apiClient().get<GifPage>('/gifs/trending', { limit: String(GIF_PAGE), ...(pos ? { pos } : {}) })).data,
  searchGifs: async (q: string, pos?: string | null) =>
    (await apiClient().get<GifPage>('/gifs/search', { q, limit: String(GIF_PAGE), ...(pos ? { pos } : {}) })).data,
  stickerPacks: async () => (await apiClient().get<StickerPack[]>('/stickers/packs')).data,
  buyStickerPack: async (packId: string) =>
    (await apiClient().post<StickerPurchaseAnswer>(`/stickers/packs/${id(packId)}/purchase`)).data,
  sendSticker: async (stickerId: string, channelId: string) => {
    await apiClient().post(`/stickers/${id(stickerId)}/send`, { channelId });
  },
  serverEmojis: async (serverId: string) =>
    (await apiClient().get<ServerEmoji[]>(`/servers/${id(serverId)}/emojis`)).data,
};
