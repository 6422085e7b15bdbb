import type { Db } from '../storage/database.js';
import { apiError } from '../errors/catalogue.js';
import { ServerAccess } from '../communities/access.js';
import { ChannelRepository } from '../communities/channelRepository.js';
import type { ChannelRow, ServerRow } from '../communities/records.js';
import type { MessageRepository } from './repository.js';
import type { MessageRow } from './records.js';
import './errors.js';

export interface ChannelDoor {
  channel: ChannelRow;
  server: ServerRow;
}

export interface MessageDoor extends ChannelDoor {
  message: MessageRow;
}

/**
 * Who may read and write a channel's messages: the members of its server, through the
 * communities membership check. A missing channel answers 404, a stranger 403, so a message id of a
 * channel someone cannot see tells them nothing about its text.
 */
export class MessagingAccess {
  private readonly servers: ServerAccess;
  private readonly channels: ChannelRepository;

  constructor(
    db: Db,
    private readonly messages: MessageRepository,
  ) {
    this.servers = new ServerAccess(db);
    this.channels = new ChannelRepository(db);
  }

  async requireChannel(userId: string, channelId: string): Promise<ChannelDoor> {
    const channel = await this.channels.findRow(channelId);
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    const server = await this.servers.requireMember(userId, channel.server_id);
    return { channel, server };
  }

  async requireMessage(userId: string, messageId: string): Promise<MessageDoor> {
    const message = await this.messages.find(messageId);
    if (!message) throw apiError('MESSAGE_NOT_FOUND');
    return { ...(await this.requireChannel(userId, message.channel_id)), message };
  }

  /** Deleting others' messages, slow-mode settings: the server's managers (the owner until roles land). */
  async requireManager(userId: string, serverId: string): Promise<void> {
    await this.servers.requirePermission(userId, serverId, 'manage_channels');
  }

  isManager(userId: string, server: ServerRow): boolean {
    return server.owner_id === userId;
  }
}
