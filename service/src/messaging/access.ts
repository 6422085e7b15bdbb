import type { PermissionKey } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { apiError } from '../errors/catalogue.js';
import { ServerAccess } from '../communities/access.js';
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
 * Who may read and write a channel's messages: the communities permission check (membership of the
 * channel's server, then the role switches with category and channel overrides). A missing channel
 * answers 404, a stranger 403 "NOT_A_MEMBER", a member without the switch 403 "MISSING_PERMISSION",
 * so a message id of a channel someone cannot see tells them nothing about its text.
 */
export class MessagingAccess {
  private readonly servers: ServerAccess;

  constructor(
    db: Db,
    private readonly messages: MessageRepository,
  ) {
    this.servers = new ServerAccess(db);
  }

  /** The channel and its server when the user holds `permission` there (reading is always needed). */
  async requireChannel(
    userId: string,
    channelId: string,
    permission: PermissionKey = 'read_messages',
  ): Promise<ChannelDoor> {
    return this.servers.requireChannelPermission(userId, channelId, permission);
  }

  async requireMessage(
    userId: string,
    messageId: string,
    permission: PermissionKey = 'read_messages',
  ): Promise<MessageDoor> {
    const message = await this.messages.find(messageId);
    if (!message) throw apiError('MESSAGE_NOT_FOUND');
    return { ...(await this.requireChannel(userId, message.channel_id, permission)), message };
  }

  /** Slow-mode settings: "manage_channels" on the server. */
  async requireChannelManager(userId: string, serverId: string): Promise<void> {
    await this.servers.requirePermission(userId, serverId, 'manage_channels');
  }

  /** Deleting others' messages and sending without slow mode: "manage_messages" in the channel. */
  async managesMessages(userId: string, door: ChannelDoor): Promise<boolean> {
    const state = await this.servers.stateOf(door.server.id, { userId, channelId: door.channel.id });
    return state.channel(userId, door.channel.id).has('manage_messages');
  }
}
