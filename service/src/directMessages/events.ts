import type { DmMember, Message, ReactionMap } from '@kavrim/contract';
import type { RealtimeEmitter } from '../realtime/emitter.js';

/**
 * What conversations announce. Everything goes to the members' own user rooms, so every connection
 * of every member hears it whether or not it opened the conversation (the list and unread counts
 * stay current); the conversation room ("dm:join") is for what only open views need.
 */
export class DmEvents {
  constructor(private readonly realtime: RealtimeEmitter) {}

  created(memberIds: readonly string[], dmChannelId: string): void {
    this.realtime.toUser(memberIds).emit('dm:channel_created', { dmChannelId });
  }

  memberAdded(memberIds: readonly string[], dmChannelId: string, member: DmMember): void {
    this.realtime.toUser(memberIds).emit('dm:member_added', { dmChannelId, member });
  }

  message(memberIds: readonly string[], message: Message): void {
    this.realtime.toUser(memberIds).emit('dm:new', { dmChannelId: message.channelId, message });
  }

  edited(memberIds: readonly string[], message: Message): void {
    this.realtime.toUser(memberIds).emit('dm:message:edited', { dmChannelId: message.channelId, message });
  }

  deleted(memberIds: readonly string[], dmChannelId: string, messageId: string): void {
    this.realtime.toUser(memberIds).emit('dm:message:deleted', { dmChannelId, messageId });
  }

  reactions(memberIds: readonly string[], dmChannelId: string, messageId: string, reactions: ReactionMap): void {
    this.realtime.toUser(memberIds).emit('dm:message:reaction', { dmChannelId, messageId, reactions });
  }
}
