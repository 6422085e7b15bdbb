import type { BoardPost } from '@kavrim/contract';
import { errorMessageOf } from '../../core/api';
import { toast } from '../../core/toast';
import { boardApi } from '../api/boardApi';
import { useBoardStore } from './BoardStore';

/** Loads a board's posts once: skipped while loading or when held; a failure leaves it unloaded. */
export async function loadBoardOnce(serverId: string, channelId: string): Promise<void> {
  const store = useBoardStore.getState();
  if (store.posts[channelId] || store.loading[channelId]) return;
  store.setLoading(channelId, true);
  try {
    useBoardStore.getState().setPosts(channelId, await boardApi.list(serverId, channelId));
  } catch {
    // a background load: the board stays unloaded and the next showing tries again
  } finally {
    useBoardStore.getState().setLoading(channelId, false);
  }
}

/** Votes or ticks; the answer replaces the post. Failures show "common.error". */
async function replaceWith(channelId: string, request: () => Promise<BoardPost>): Promise<void> {
  try {
    useBoardStore.getState().updatePost(channelId, await request());
  } catch (error) {
    toast.error(errorMessageOf(error));
  }
}

export const voteInPoll = (serverId: string, post: BoardPost, optionIdx: number) =>
  replaceWith(post.channelId, () => boardApi.vote(serverId, post.channelId, post.id, { optionIdx }));

export const toggleChecklistItem = (serverId: string, post: BoardPost, itemIdx: number) =>
  replaceWith(post.channelId, () => boardApi.check(serverId, post.channelId, post.id, { itemIdx }));

export async function deletePost(serverId: string, post: BoardPost): Promise<void> {
  try {
    await boardApi.remove(serverId, post.channelId, post.id);
    useBoardStore.getState().removePost(post.channelId, post.id);
  } catch (error) {
    toast.error(errorMessageOf(error));
  }
}
