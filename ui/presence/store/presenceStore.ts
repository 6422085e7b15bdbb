import { create } from 'zustand';
import type { UserStatus } from '@kavrim/contract';

/** The last presence heard about one user. */
export interface PresenceEntry {
  status?: UserStatus;
  activity?: string | null;
  details?: string | null;
}

export type PresenceChange =
  | { kind: 'status'; userId: string; status: UserStatus }
  | { kind: 'activity'; userId: string; activity: string | null; details: string | null };

interface PresenceState {
  byUser: Readonly<Record<string, PresenceEntry>>;
  applyStatus(userId: string, status: UserStatus): void;
  applyActivity(userId: string, activity: string | null, details: string | null): void;
  reset(): void;
}

const listeners = new Set<(change: PresenceChange) => void>();

/**
 * Presence of other users as the realtime events tell it, for views and stores that hold users
 * (friends, cards). Changes go to `onPresence` listeners in arrival order.
 */
export const usePresenceStore = create<PresenceState>()((set) => ({
  byUser: {},
  applyStatus: (userId, status) => {
    set((s) => ({ byUser: { ...s.byUser, [userId]: { ...s.byUser[userId], status } } }));
    for (const listener of listeners) listener({ kind: 'status', userId, status });
  },
  applyActivity: (userId, activity, details) => {
    set((s) => ({ byUser: { ...s.byUser, [userId]: { ...s.byUser[userId], activity, details } } }));
    for (const listener of listeners) listener({ kind: 'activity', userId, activity, details });
  },
  reset: () => set({ byUser: {} }),
}));

/** Follows every presence change; answers the function that stops following. */
export function onPresence(listener: (change: PresenceChange) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const statusOf = (userId: string): UserStatus | undefined => usePresenceStore.getState().byUser[userId]?.status;
export const activityOf = (userId: string): PresenceEntry | undefined => usePresenceStore.getState().byUser[userId];
