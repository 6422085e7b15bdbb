import type { Db } from '../storage/database.js';
import { PermissionReader } from './permissionReader.js';

/**
 * The membership questions several domains ask (realtime rooms, servers, channels, messages):
 * server membership grants the channels of the server the member may read (the permission rule of
 * `permissions.ts`); conversation participation grants the conversation. One home for them, so that
 * every door answers the same way.
 */
export class MembershipRepository {
  private readonly permissions: PermissionReader;

  constructor(private readonly db: Db) {
    this.permissions = new PermissionReader(db);
  }

  async serverIdsOfUser(userId: string): Promise<string[]> {
    const rows = await this.db.selectFrom('server_members').select('server_id').where('user_id', '=', userId).execute();
    return rows.map((r) => r.server_id);
  }

  async isServerMember(userId: string, serverId: string): Promise<boolean> {
    const row = await this.db
      .selectFrom('server_members')
      .select('id')
      .where('server_id', '=', serverId)
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return row !== undefined;
  }

  /** True when the channel exists, the user belongs to its server and may read it (`read_messages`). */
  async canSeeChannel(userId: string, channelId: string): Promise<boolean> {
    const channel = await this.db
      .selectFrom('channels')
      .select('server_id')
      .where('id', '=', channelId)
      .executeTakeFirst();
    if (!channel) return false;
    const state = await this.permissions.load(channel.server_id, { userId, channelId });
    return state?.can(userId, 'read_messages', channelId) ?? false;
  }

  async isDmParticipant(userId: string, dmChannelId: string): Promise<boolean> {
    const row = await this.db
      .selectFrom('dm_channel_members')
      .select('user_id')
      .where('dm_channel_id', '=', dmChannelId)
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return row !== undefined;
  }

  async channelIdsOfServer(serverId: string): Promise<string[]> {
    const rows = await this.db.selectFrom('channels').select('id').where('server_id', '=', serverId).execute();
    return rows.map((r) => r.id);
  }

  async usernameOf(userId: string): Promise<string | null> {
    const row = await this.db.selectFrom('users').select('username').where('id', '=', userId).executeTakeFirst();
    return row?.username ?? null;
  }
}
