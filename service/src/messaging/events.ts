import type { Message, ReactionMap } from '@kavrim/contract';
import type { RealtimeEmitter } from '../realtime/emitter.js';

/** What the messaging domain announces: every "message:" event goes to the channel's room. */
export class MessageEvents {
  constructor(private readonly realtime: RealtimeEmitter) {}

  created(message: Message): void {
    this.realtime.toChannel(message.channelId).emit('message:new', { channelId: message.channelId, message });
  }

  edited(message: Message): void {
    this.realtime.toChannel(message.channelId).emit('message:edited', { channelId: message.channelId, message });
  }

  deleted(channelId: string, messageId: string): void {
    this.realtime.toChannel(channelId).emit('message:deleted', { channelId, messageId });
  }

  reactions(channelId: string, messageId: string, reactions: ReactionMap): void {
    this.realtime.toChannel(channelId).emit('message:reaction', { channelId, messageId, reactions });
  }

  pinned(channelId: string, message: { id: string; pinnedAt: string; pinnedById: string }): void {
    this.realtime.toChannel(channelId).emit('message:pinned', { channelId, message });
  }

  unpinned(channelId: string, messageId: string): void {
    this.realtime.toChannel(channelId).emit('message:unpinned', { channelId, message: { id: messageId } });
  }

  /** Only to the sender (all of their connections): how long until they may send again. */
  slowMode(userId: string, remainingSeconds: number): void {
    this.realtime.toUser([userId]).emit('message:slowmode', { remainingSeconds });
  }
}
