import { create } from 'zustand';
import type { BoardPost } from '@kavrim/contract';

export interface BoardState {
  /** Channel id to its posts, in the service's order; absent until loaded. */
  posts: Record<string, BoardPost[]>;
  loading: Record<string, boolean>;
  setPosts(channelId: string, posts: BoardPost[]): void;
  /** Appends unless a post with that id is present. */
  addPost(channelId: string, post: BoardPost): void;
  /**
   * Merges the fields into the post with that id; ignored when the channel has no list. A post from
   * a realtime event has no `_myVote`, so the user's own vote survives the merge.
   */
  updatePost(channelId: string, post: Partial<BoardPost> & { id: string }): void;
  removePost(channelId: string, postId: string): void;
  setLoading(channelId: string, loading: boolean): void;
  reset(): void;
}

const EMPTY = { posts: {}, loading: {} };

/** Board posts per board channel, changed only by REST answers and "board:" events. */
export const useBoardStore = create<BoardState>()((set) => ({
  ...EMPTY,
  setPosts: (channelId, posts) => set((s) => ({ posts: { ...s.posts, [channelId]: posts } })),
  addPost: (channelId, post) =>
    set((s) => {
      const list = s.posts[channelId] ?? [];
      if (list.some((p) => p.id === post.id)) return s;
      return { posts: { ...s.posts, [channelId]: [...list, post] } };
    }),
  updatePost: (channelId, post) =>
    set((s) => {
      const list = s.posts[channelId];
      if (!list || !list.some((p) => p.id === post.id)) return s;
      return { posts: { ...s.posts, [channelId]: list.map((p) => (p.id === post.id ? { ...p, ...post } : p)) } };
    }),
  removePost: (channelId, postId) =>
    set((s) => {
      const list = s.posts[channelId];
      if (!list || !list.some((p) => p.id === postId)) return s;
      return { posts: { ...s.posts, [channelId]: list.filter((p) => p.id !== postId) } };
    }),
  setLoading: (channelId, loading) => set((s) => ({ loading: { ...s.loading, [channelId]: loading } })),
  reset: () => set(EMPTY),
}));
