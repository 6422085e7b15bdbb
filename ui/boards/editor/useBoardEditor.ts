import { create } from 'zustand';
import type { BoardPost } from '@kavrim/contract';
import type { Channel } from '../../communities';
import { useBoardStore } from '../store/BoardStore';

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

/** The editor on a board's first post (the one its card shows), or on a new post when it has none. */
export function editBoardPost(channel: Channel): void {
  const post = useBoardStore.getState().posts[channel.id]?.[0];
  useBoardEditor.getState().open({ serverId: channel.serverId, channelId: channel.id, ...(post ? { post } : {}) });
}
