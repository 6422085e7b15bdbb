import type { CurrentUser, SignedInUser, UserStatus } from '@kavrim/contract';
import type { Insertable, Selectable } from 'kysely';
import type { Db } from '../storage/database.js';
import type { UsersTable } from '../storage/schema.js';

export type UserRow = Selectable<UsersTable>;

type NewUserFields = Pick<Insertable<UsersTable>, 'id' | 'email' | 'username' | 'display_name' | 'password_hash'> &
  Partial<Pick<Insertable<UsersTable>, 'steam_id' | 'google_id' | 'needs_setup'>>;

/** A complete row for a new account that has given both consents now; everything not named starts empty. */
export function newUserRow(fields: NewUserFields, now: string): Insertable<UsersTable> {
  return {
    avatar_url: null,
    bio: null,
    custom_status: null,
    banner_color: null,
    locale: null,
    steam_id: null,
    google_id: null,
    kvkk_consent_at: now,
    data_processing_consent_at: now,
    active_avatar_decoration_id: null,
    active_profile_effect_id: null,
    active_name_plate_id: null,
    active_name_color_id: null,
    active_profile_banner_id: null,
    active_chat_bubble_id: null,
    active_theme_id: null,
    created_at: now,
    updated_at: now,
    ...fields,
  };
}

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

/** True when someone (other than `exceptUserId`) has the name; names compare without letter case. */
export async function usernameTaken(db: Db, username: string, exceptUserId?: string): Promise<boolean> {
  let query = db
    .selectFrom('users')
    .select('id')
    .where((eb) => eb(eb.fn('lower', ['username']), '=', username.toLowerCase()));
  if (exceptUserId) query = query.where('id', '!=', exceptUserId);
  return Boolean(await query.executeTakeFirst());
}

export async function insertUser(db: Db, row: Insertable<UsersTable>): Promise<void> {
  await db.insertInto('users').values(row).execute();
}

export async function setPasswordHash(db: Db, userId: string, passwordHash: string): Promise<void> {
  await db
    .updateTable('users')
    .set({ password_hash: passwordHash, updated_at: new Date().toISOString() })
    .where('id', '=', userId)
    .execute();
}

/** Ends the first-run setup with the name and display name given (either may be left as it is). */
export async function completeSetup(
  db: Db,
  userId: string,
  changes: { username?: string | undefined; displayName?: string | undefined },
): Promise<void> {
  await db
    .updateTable('users')
    .set({
      ...(changes.username ? { username: changes.username } : {}),
      ...(changes.displayName ? { display_name: changes.displayName } : {}),
      needs_setup: 0,
      updated_at: new Date().toISOString(),
    })
    .where('id', '=', userId)
    .execute();
}

/** The account a provider identity is linked to. */
export async function findUserIdByProvider(
  db: Db,
  provider: 'google' | 'steam',
  providerUserId: string,
): Promise<string | undefined> {
  const column = provider === 'google' ? 'google_id' : 'steam_id';
  const row = await db.selectFrom('users').select('id').where(column, '=', providerUserId).executeTakeFirst();
  return row?.id;
}

/** Links a provider identity to an account that has none of that provider yet; false when it had one. */
export async function linkProvider(
  db: Db,
  userId: string,
  provider: 'google' | 'steam',
  providerUserId: string,
): Promise<boolean> {
  const column = provider === 'google' ? 'google_id' : 'steam_id';
  const result = await db
    .updateTable('users')
    .set({ [column]: providerUserId, updated_at: new Date().toISOString() })
    .where('id', '=', userId)
    .where(column, 'is', null)
    .executeTakeFirst();
  return Number(result.numUpdatedRows) > 0;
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
