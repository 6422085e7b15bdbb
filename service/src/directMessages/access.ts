import { apiError } from '../errors/catalogue.js';
import type { MembershipRepository } from '../shared/membership.js';
import type { DmChannelRepository, DmChannelRow } from './repository.js';
import type { DmMessageRepository, DmMessageRow } from './messageRepository.js';
import './errors.js';

/**
 * The doors of conversations: a missing conversation answers 404 "DM_NOT_FOUND", someone who is not
 * in it 403 "NOT_A_DM_MEMBER", and a message id of a conversation one is not in tells nothing about
 * its text.
 */
export class DmAccess {
  constructor(
    private readonly channels: DmChannelRepository,
    private readonly messages: DmMessageRepository,
    private readonly membership: MembershipRepository,
  ) {}

  async requireMember(userId: string, dmChannelId: string): Promise<DmChannelRow> {
    const channel = await this.channels.find(dmChannelId);
    if (!channel) throw apiError('DM_NOT_FOUND');
    if (!(await this.membership.isDmParticipant(userId, dmChannelId))) throw apiError('NOT_A_DM_MEMBER');
    return channel;
  }

  async requireMessage(userId: string, messageId: string): Promise<DmMessageRow> {
    const message = await this.messages.find(messageId);
    if (!message) throw apiError('MESSAGE_NOT_FOUND');
    await this.requireMember(userId, message.dm_channel_id);
    return message;
  }

  /** Editing and deleting: the author only. */
  async requireOwnMessage(userId: string, messageId: string): Promise<DmMessageRow> {
    const message = await this.requireMessage(userId, messageId);
    if (message.user_id !== userId) throw apiError('NOT_MESSAGE_AUTHOR');
    return message;
  }
}
