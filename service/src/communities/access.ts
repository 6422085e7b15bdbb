import type { PermissionKey } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import { apiError } from '../errors/catalogue.js';
import { PermissionReader, type PermissionScope, type ServerPermissionState } from '../shared/permissionReader.js';
import type { ChannelRow, ServerRow } from './records.js';
import './errors.js';

export type { PermissionKey as ServerPermission } from '@kavrim/contract';

export interface ChannelAccess {
  server: ServerRow;
  channel: ChannelRow;
}

/**
 * Who may touch a server: every route under a server asks here first. A server that does not
 * exist answers 404, a non-member 403 "NOT_A_MEMBER", a member without the switch 403
 * "MISSING_PERMISSION", so that nothing of a server leaks to strangers. Guarding an endpoint is
 * one line: `await ctx.access.requirePermission(userId, serverId, 'manage_channels')`, or
 * `requireChannelPermission(userId, channelId, 'send_messages')` inside a channel.
 */
export class ServerAccess {
  readonly reader: PermissionReader;

  constructor(private readonly db: Db) {
    this.reader = new PermissionReader(db);
  }

  /** The server, when `userId` belongs to it. */
  async requireMember(userId: string, serverId: string): Promise<ServerRow> {
    const server = await this.db.selectFrom('servers').selectAll().where('id', '=', serverId).executeTakeFirst();
    if (!server) throw apiError('SERVER_NOT_FOUND');
    const member = await this.db
      .selectFrom('server_members')
      .select('id')
      .where('server_id', '=', serverId)
      .where('user_id', '=', userId)
      .executeTakeFirst();
    if (!member) throw apiError('NOT_A_MEMBER');
    return server;
  }

  /** The server, when `userId` belongs to it and holds the switch server-wide (the owner holds all). */
  async requirePermission(userId: string, serverId: string, permission: PermissionKey): Promise<ServerRow> {
    const server = await this.requireMember(userId, serverId);
    const state = await this.stateOf(serverId, { userId, channelId: null });
    if (!state.can(userId, permission)) throw apiError('MISSING_PERMISSION');
    return server;
  }

  /**
   * The channel and its server, when `userId` belongs to the server and holds the switch in that
   * channel (category and channel overrides applied). Every channel switch but reading itself also
   * needs `read_messages`: a hidden channel offers nothing.
   */
  async requireChannelPermission(userId: string, channelId: string, permission: PermissionKey): Promise<ChannelAccess> {
    const channel = await this.db.selectFrom('channels').selectAll().where('id', '=', channelId).executeTakeFirst();
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    const server = await this.requireMember(userId, channel.server_id);
    const held = (await this.stateOf(channel.server_id, { userId, channelId })).channel(userId, channelId);
    if (!held.has('read_messages') || !held.has(permission)) throw apiError('MISSING_PERMISSION');
    return { server, channel };
  }

  /** The server, when `userId` owns it (deleting the server stays the owner's). */
  async requireOwner(userId: string, serverId: string): Promise<ServerRow> {
    const server = await this.requireMember(userId, serverId);
    if (server.owner_id !== userId) throw apiError('OWNER_ONLY');
    return server;
  }

  /**
   * A change made to another member (kick, ban, nickname, giving roles): the switch, and a rank
   * above the target's. The owner cannot be the target; a target who is not a member ranks below
   * everyone.
   */
  async requireOverMember(
    actorId: string,
    serverId: string,
    targetUserId: string,
    permission: PermissionKey,
  ): Promise<{ server: ServerRow; state: ServerPermissionState }> {
    const server = await this.requirePermission(actorId, serverId, permission);
    if (targetUserId === server.owner_id) throw apiError('CANNOT_MODERATE_OWNER');
    const state = await this.stateOf(serverId);
    if (state.rank(actorId) <= state.rank(targetUserId)) throw apiError('ROLE_HIERARCHY');
    return { server, state };
  }

  /** Everything the rule reads about the server (every member and channel unless scoped). */
  async stateOf(serverId: string, scope: PermissionScope = {}): Promise<ServerPermissionState> {
    const state = await this.reader.load(serverId, scope);
    if (!state) throw apiError('SERVER_NOT_FOUND');
    return state;
  }
}
