import type { UserCardRecord, UserStatus } from '@kavrim/contract';
import type { Db } from '../storage/database.js';
import type { PresenceRecorder } from '../realtime/presence.js';

/** A user's live presence as others see it. */
export interface PresenceSnapshot {
  status: UserStatus;
  online: boolean;
  currentActivity: string | null;
  currentActivityDetails: string | null;
}

/**
 * Reads presence for other domains (friends lists, cards): `presenceOf(userId)` answers what others
 * see now, "OFFLINE" for a user without a connection or who chose to be invisible.
 */
export class PresenceDirectory {
  constructor(
    private readonly db: Db,
    private readonly recorder: PresenceRecorder,
  ) {}

  async presenceOf(userId: string): Promise<PresenceSnapshot> {
    const status = await this.recorder.effectiveStatus(userId);
    if (status === 'OFFLINE') {
      return { status, online: false, currentActivity: null, currentActivityDetails: null };
    }
    const row = await this.db
      .selectFrom('user_presence')
      .select(['current_activity', 'current_activity_details'])
      .where('user_id', '=', userId)
      .executeTakeFirst();
    return {
      status,
      online: true,
      currentActivity: row?.current_activity ?? null,
      currentActivityDetails: row?.current_activity_details ?? null,
    };
  }

  /** The ids among `userIds` that others see online (any status but "OFFLINE"). */
  async onlineAmong(userIds: readonly string[]): Promise<string[]> {
    const checks = await Promise.all(
      userIds.map(async (id) => ((await this.recorder.effectiveStatus(id)) === 'OFFLINE' ? null : id)),
    );
    return checks.filter((id): id is string => id !== null);
  }

  /** The card record of a user, or null when there is no such user. */
  async cardOf(userId: string): Promise<UserCardRecord | null> {
    const row = await this.db
      .selectFrom('users')
      .select(['id', 'username', 'display_name', 'avatar_url', 'bio', 'banner_color', 'custom_status', 'created_at'])
      .where('id', '=', userId)
      .executeTakeFirst();
    if (!row) return null;
    const presence = await this.presenceOf(userId);
    return {
      id: row.id,
      username: row.username,
      displayName: row.display_name,
      avatarUrl: row.avatar_url,
      bio: row.bio,
      bannerColor: row.banner_color,
      status: presence.status,
      customStatus: row.custom_status,
      currentActivity: presence.currentActivity,
      currentActivityDetails: presence.currentActivityDetails,
      createdAt: row.created_at,
      activeAvatarDecoration: null,
      activeNameColor: null,
      activeNamePlate: null,
      activeProfileEffect: null,
      activeProfileBanner: null,
      activeChatBubble: null,
    };
  }

  async setCustomStatus(userId: string, text: string | null): Promise<void> {
    await this.db
      .updateTable('users')
      .set({ custom_status: text, updated_at: new Date().toISOString() })
      .where('id', '=', userId)
      .execute();
  }
}
