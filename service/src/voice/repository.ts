import type { Db } from '../storage/database.js';

export interface VoiceState {
  userId: string;
  channelId: string;
  serverId: string;
}

/** Who sits in which voice room; one row per user, shared by every service process. */
export class VoiceRosterRepository {
  constructor(private readonly db: Db) {}

  async stateOf(userId: string): Promise<VoiceState | null> {
    const row = await this.db
      .selectFrom('voice_states')
      .select(['user_id', 'channel_id', 'server_id'])
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return row ? { userId: row.user_id, channelId: row.channel_id, serverId: row.server_id } : null;
  }

  /** Puts the user in the room, out of any other; answers the room they left, if any. */
  async join(userId: string, channelId: string, serverId: string): Promise<VoiceState | null> {
    return this.db.transaction().execute(async (trx) => {
      const before = await trx
        .selectFrom('voice_states')
        .select(['channel_id', 'server_id'])
        .where('user_id', '=', userId)
        .executeTakeFirst();
      await trx.deleteFrom('voice_states').where('user_id', '=', userId).execute();
      await trx
        .insertInto('voice_states')
        .values({ user_id: userId, channel_id: channelId, server_id: serverId, joined_at: new Date().toISOString() })
        .execute();
      return before && before.channel_id !== channelId
        ? { userId, channelId: before.channel_id, serverId: before.server_id }
        : null;
    });
  }

  /** Takes the user out of that room (any room when null); answers the room left, or null when not in it. */
  async leave(userId: string, channelId: string | null): Promise<VoiceState | null> {
    let query = this.db.deleteFrom('voice_states').where('user_id', '=', userId);
    if (channelId !== null) query = query.where('channel_id', '=', channelId);
    const rows = await query.returning(['channel_id', 'server_id']).execute();
    const row = rows[0];
    return row ? { userId, channelId: row.channel_id, serverId: row.server_id } : null;
  }

  /** Moves the user from one room to another of the same server; false when they were not in `from`. */
  async move(userId: string, fromChannelId: string, toChannelId: string): Promise<boolean> {
    const result = await this.db
      .updateTable('voice_states')
      .set({ channel_id: toChannelId })
      .where('user_id', '=', userId)
      .where('channel_id', '=', fromChannelId)
      .executeTakeFirst();
    return Number(result.numUpdatedRows) > 0;
  }

  async roster(channelId: string): Promise<string[]> {
    const rows = await this.db
      .selectFrom('voice_states')
      .select('user_id')
      .where('channel_id', '=', channelId)
      .orderBy('joined_at')
      .orderBy('user_id')
      .execute();
    return rows.map((r) => r.user_id);
  }

  /** Every room of the server that has someone in it, channel id to user ids. */
  async serverRosters(serverId: string): Promise<Map<string, string[]>> {
    const rows = await this.db
      .selectFrom('voice_states')
      .select(['channel_id', 'user_id'])
      .where('server_id', '=', serverId)
      .orderBy('joined_at')
      .orderBy('user_id')
      .execute();
    const rosters = new Map<string, string[]>();
    for (const row of rows) rosters.set(row.channel_id, [...(rosters.get(row.channel_id) ?? []), row.user_id]);
    return rosters;
  }
}
