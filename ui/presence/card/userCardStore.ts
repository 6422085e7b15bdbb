import { create } from 'zustand';
import { presenceApi } from '../api/presenceApi';
import { UserCardCache } from './userCardCache';

/** The one cache every user card reads. */
export const userCardCache = new UserCardCache((userId) => presenceApi.user(userId));

interface UserCardState {
  open: { userId: string; at: { x: number; y: number } } | null;
  show(userId: string, at: { x: number; y: number }): void;
  close(): void;
}

/** Which user card is open, and where it was asked for. */
export const useUserCardStore = create<UserCardState>()((set) => ({
  open: null,
  show: (userId, at) => set({ open: { userId, at } }),
  close: () => set({ open: null }),
}));
