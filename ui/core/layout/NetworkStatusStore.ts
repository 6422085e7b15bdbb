import { create } from 'zustand';

export interface NetworkStatusState {
  isOnline: boolean;
  setOnline(online: boolean): void;
}

export const useNetworkStatusStore = create<NetworkStatusState>()((set) => ({
  isOnline: typeof navigator === 'undefined' ? true : navigator.onLine,
  setOnline: (isOnline) => set({ isOnline }),
}));

/** Follows the browser's online and offline notifications; returns the teardown. */
export function watchNetworkStatus(target: Window = window): () => void {
  const online = () => useNetworkStatusStore.getState().setOnline(true);
  const offline = () => useNetworkStatusStore.getState().setOnline(false);
  target.addEventListener('online', online);
  target.addEventListener('offline', offline);
  return () => {
    target.removeEventListener('online', online);
    target.removeEventListener('offline', offline);
  };
}
