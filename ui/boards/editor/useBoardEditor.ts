import { create } from 'zustand';
import type { BoardPost } from '@kavrim/contract';

export interface EditorTarget {
  serverId: string;
  channelId: string;
  /** The post being edited; absent for a new post. */
  post?: BoardPost;
}

/** The one open post editor, if any. */
export const useBoardEditor = create<{ target: EditorTarget | null; open(t: EditorTarget): void; close(): void }>()(
  (set) => ({
    target: null,
    open: (target) => set({ target }),
    close: () => set({ target: null }),
  }),
);
