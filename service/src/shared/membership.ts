import type { Db } from '../storage/database.js';

/**
 * The membership questions several domains ask (realtime rooms, servers, channels, messages):
 * server membership grants every channel of the server; conversation participation grants the
 * conversation. One home for them, so that every door answers the same way.
 */
export class MembershipRepository {
  constructor(private readonly db: Db) {}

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

  /** True when the channel exists and the user belongs to its server. */
  async canSeeChannel(userId: string, channelId: string): Promise<boolean> {
    const row = await this.db
      .selectFrom('channels')
      .innerJoin('server_members', 'server_members.server_id', 'channels.server_id')
      .select('channels.id')
      .where('channels.id', '=', channelId)
      .where('server_members.user_id', '=', userId)
      .executeTakeFirst();
    return row !== undefined;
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
