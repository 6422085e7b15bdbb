import type { BoardPost } from '@kavrim/contract';
import type { HandlersFor } from '../../core/subsystem';
import { useBoardStore } from './BoardStore';

export type BoardEventName = 'board:post_created' | 'board:post_updated' | 'board:post_deleted' | 'board:vote_updated';

const isId = (value: unknown): value is string => typeof value === 'string' && value.length > 0;
const isPost = (value: unknown): value is BoardPost =>
  typeof value === 'object' && value !== null && isId((value as { id?: unknown }).id);

/** The pushed board events, applied as the REST answers are; a malformed payload is ignored. */
export const boardEventHandlers: HandlersFor<BoardEventName> = {
  'board:post_created': ({ channelId, post }) => {
    if (isId(channelId) && isPost(post)) useBoardStore.getState().addPost(channelId, post);
  },
  'board:post_updated': ({ channelId, post }) => {
    if (isId(channelId) && isPost(post)) useBoardStore.getState().updatePost(channelId, post);
  },
  'board:vote_updated': ({ channelId, post }) => {
    if (isId(channelId) && isPost(post)) useBoardStore.getState().updatePost(channelId, post);
  },
  'board:post_deleted': ({ channelId, postId }) => {
    if (isId(channelId) && isId(postId)) useBoardStore.getState().removePost(channelId, postId);
  },
};
