import { create } from 'zustand';
import type { WindowMode } from '../host';

/** Mirrors the last window mode the page asked of the host; the host keeps none. */
export interface WindowModeState {
  mode: WindowMode;
  setMode(mode: WindowMode): void;
}

export const useWindowModeStore = create<WindowModeState>()((set) => ({
  mode: 'medium',
  setMode: (mode) => set({ mode }),
}));
