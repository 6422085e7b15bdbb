import type { CurrentUser, SignedInUser, UserStatus } from '@kavrim/contract';
import type { Selectable } from 'kysely';
import type { Db } from '../storage/database.js';
import type { UsersTable } from '../storage/schema.js';

export type UserRow = Selectable<UsersTable>;

export async function findUserById(db: Db, id: string): Promise<UserRow | undefined> {
  return db.selectFrom('users').selectAll().where('id', '=', id).executeTakeFirst();
}

/** E-mail addresses compare without regard to letter case (the unique index agrees). */
export async function findUserByEmail(db: Db, email: string): Promise<UserRow | undefined> {
  return db
    .selectFrom('users')
    .selectAll()
    .where((eb) => eb(eb.fn('lower', ['email']), '=', email.toLowerCase()))
    .executeTakeFirst();
}

export async function usernameTaken(db: Db, username: string): Promise<boolean> {
  const row = await db
    .selectFrom('users')
    .select('id')
    .where((eb) => eb(eb.fn('lower', ['username']), '=', username.toLowerCase()))
    .executeTakeFirst();
  return Boolean(row);
}

export function toSignedInUser(row: UserRow): SignedInUser {
  return {
    id: row.id,
    email: row.email,
    username: row.username,
    displayName: row.display_name,
    avatarUrl: row.avatar_url,
  };
}

/** The whole own record. Equipped items resolve through the shop tables once they exist. */
export function toCurrentUser(row: UserRow): CurrentUser {
  return {
    ...toSignedInUser(row),
    bio: row.bio,
    status: row.status as UserStatus,
    customStatus: row.custom_status,
    bannerColor: row.banner_color,
    behaviorScore: row.behavior_score,
    locale: row.locale,
    steamId: row.steam_id,
    googleId: row.google_id,
    hasPassword: row.password_hash !== null,
    needsSetup: row.needs_setup === 1,
    activeAvatarDecorationId: row.active_avatar_decoration_id,
    activeProfileEffectId: row.active_profile_effect_id,
    activeNamePlateId: row.active_name_plate_id,
    activeNameColorId: row.active_name_color_id,
    activeProfileBannerId: row.active_profile_banner_id,
    activeChatBubbleId: row.active_chat_bubble_id,
    activeThemeId: row.active_theme_id,
    activeAvatarDecoration: null,
    activeProfileEffect: null,
    activeNamePlate: null,
    activeNameColor: null,
    activeProfileBanner: null,
    activeChatBubble: null,
  };
}
