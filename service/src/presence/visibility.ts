import type { Db } from '../storage/database.js';
import type { PresenceRecorder } from '../realtime/presence.js';

/**
 * Who may see a user's presence, card and music: the user, everyone sharing a server or a
 * conversation with them, and whoever an added presence audience names (friends).
 */
export class PresenceVisibility {
  constructor(
    private readonly db: Db,
    private readonly recorder: PresenceRecorder,
  ) {}

  async canSee(viewerId: string, userId: string): Promise<boolean> {
    if (viewerId === userId) return true;
    const sharedServer = await this.db
      .selectFrom('server_members as a')
      .innerJoin('server_members as b', 'b.server_id', 'a.server_id')
      .select('a.server_id')
      .where('a.user_id', '=', viewerId)
      .where('b.user_id', '=', userId)
      .executeTakeFirst();
    if (sharedServer) return true;
    if ((await this.dmPeersOf(userId)).includes(viewerId)) return true;
    return (await this.recorder.extraAudienceOf(userId)).includes(viewerId);
  }

  /** Everyone sharing a direct or group conversation with the user. */
  dmPeersOf = async (userId: string): Promise<string[]> => {
    const rows = await this.db
      .selectFrom('dm_channel_members as mine')
      .innerJoin('dm_channel_members as other', 'other.dm_channel_id', 'mine.dm_channel_id')
      .select('other.user_id')
      .distinct()
      .where('mine.user_id', '=', userId)
      .where('other.user_id', '!=', userId)
      .execute();
    return rows.map((r) => r.user_id);
  };
}
