import type { Db } from '../storage/database.js';
import { apiError } from '../errors/catalogue.js';
import type { ServerRow } from './records.js';
import './errors.js';

/**
 * Permission switches a change needs. Until roles are enforced only the owner holds them; the
 * roles work fills in `hasPermission` and every route already names what it needs.
 */
export type ServerPermission = 'manage_server' | 'manage_channels' | 'kick_members' | 'ban_members';

/**
 * Who may touch a server: every route under a server asks here first. A server that does not
 * exist answers 404, a non-member 403, so that nothing of a server leaks to strangers.
 */
export class ServerAccess {
  constructor(private readonly db: Db) {}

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

  /** The server, when `userId` belongs to it and may make the change. */
  async requirePermission(userId: string, serverId: string, permission: ServerPermission): Promise<ServerRow> {
    const server = await this.requireMember(userId, serverId);
    if (!this.hasPermission(server, userId, permission)) throw apiError('OWNER_ONLY');
    return server;
  }

  /** The server, when `userId` owns it (deleting the server stays the owner's). */
  async requireOwner(userId: string, serverId: string): Promise<ServerRow> {
    const server = await this.requireMember(userId, serverId);
    if (server.owner_id !== userId) throw apiError('OWNER_ONLY');
    return server;
  }

  private hasPermission(server: ServerRow, userId: string, _permission: ServerPermission): boolean {
    return server.owner_id === userId;
  }
}
