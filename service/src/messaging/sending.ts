import type { Message } from '@kavrim/contract';
import { apiError } from '../errors/catalogue.js';
import { validationError } from '../errors/ApiError.js';
import type { ChannelDoor, MessagingAccess } from './access.js';
import type { MessageEvents } from './events.js';
import type { MessageRepository, NewMessage } from './repository.js';
import type { SlowModeClock } from './slowMode.js';

/**
 * Sending one message into a channel the sender may see (the door was checked): the reply must
 * be in the same channel, slow mode is honoured (those who manage messages are exempt), the message is stored and
 * announced to the channel's room. Text, GIF and sticker messages all go through here.
 */
export class MessageSender {
  constructor(
    private readonly messages: MessageRepository,
    private readonly access: MessagingAccess,
    private readonly events: MessageEvents,
    private readonly clock: SlowModeClock,
  ) {}

  async send(door: ChannelDoor, input: Omit<NewMessage, 'channelId'>): Promise<Message> {
    const channelId = door.channel.id;
    if (input.replyToId) {
      const quoted = await this.messages.find(input.replyToId);
      if (!quoted || quoted.channel_id !== channelId) {
        throw validationError(['replyToId must name a message of this channel']);
      }
    }
    const claimed = await this.claimSlowMode(door, input.userId);
    let message: Message;
    try {
      const row = await this.messages.insert({ ...input, channelId });
      message = await this.messages.toMessageOf(row);
    } catch (err) {
      if (claimed) await this.clock.release(channelId, input.userId);
      throw err;
    }
    this.events.created(message);
    return message;
  }

  /** True when a slow-mode wait was started for this send; throws while one runs. */
  private async claimSlowMode(door: ChannelDoor, userId: string): Promise<boolean> {
    const seconds = await this.messages.slowModeSeconds(door.channel.id);
    if (seconds <= 0 || (await this.access.managesMessages(userId, door))) return false;
    const leftMs = await this.clock.claim(door.channel.id, userId, seconds);
    if (leftMs === 0) return true;
    const remainingSeconds = Math.max(1, Math.ceil(leftMs / 1000));
    this.events.slowMode(userId, remainingSeconds);
    throw apiError('SLOW_MODE_ACTIVE', { remainingSeconds });
  }
}
