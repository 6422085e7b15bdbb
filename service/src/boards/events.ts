import type { BoardPost } from '@kavrim/contract';
import type { RealtimeEmitter } from '../realtime/emitter.js';

/**
 * What the board domain announces: every "board:" event goes to the channel's room, whose joins
 * are checked against `read_messages`. The post travels without `_myVote`, which is each viewer's own.
 */
export class BoardEvents {
  constructor(private readonly realtime: RealtimeEmitter) {}

  created(post: BoardPost): void {
    this.realtime
      .toChannel(post.channelId)
      .emit('board:post_created', { channelId: post.channelId, post: shared(post) });
  }

  updated(post: BoardPost): void {
    this.realtime
      .toChannel(post.channelId)
      .emit('board:post_updated', { channelId: post.channelId, post: shared(post) });
  }

  voteUpdated(post: BoardPost): void {
    this.realtime
      .toChannel(post.channelId)
      .emit('board:vote_updated', { channelId: post.channelId, post: shared(post) });
  }

  deleted(channelId: string, postId: string): void {
    this.realtime.toChannel(channelId).emit('board:post_deleted', { channelId, postId });
  }
}

function shared(post: BoardPost): BoardPost {
  const { _myVote: _mine, ...rest } = post;
  return rest;
}
