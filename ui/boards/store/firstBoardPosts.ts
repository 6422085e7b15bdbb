import type { BoardPost } from '@kavrim/contract';
import { useBoardStore } from './BoardStore';

let seen: Record<string, BoardPost[]> | null = null;
let firstPosts: Record<string, BoardPost | undefined> = {};

/**
 * The first post of each loaded board (the one its card shows and is sized by), as a snapshot that
 * keeps its identity until the posts change, for the dashboard's external-store subscription.
 */
export const firstBoardPosts = {
  snapshot(): Record<string, BoardPost | undefined> {
    const posts = useBoardStore.getState().posts;
    if (posts !== seen) {
      seen = posts;
      firstPosts = Object.fromEntries(Object.entries(posts).map(([id, list]) => [id, list[0]]));
    }
    return firstPosts;
  },
  subscribe: (onChange: () => void) => useBoardStore.subscribe(onChange),
};
