import type { Selectable } from 'kysely';
import type { Db } from '../storage/database.js';
import type { OAuthProfilesTable } from '../storage/schema.js';
import { hashToken, randomToken } from './tokenHash.js';

const PROFILE_TTL_SECONDS = 30 * 60;

export interface ProviderIdentity {
  provider: 'google' | 'steam';
  providerUserId: string;
  email: string | null;
  displayName: string | null;
}

/** Stores a provider identity without an account; the returned token lets its owner register it. */
export async function createOAuthProfile(db: Db, identity: ProviderIdentity): Promise<string> {
  const token = randomToken();
  await db
    .insertInto('oauth_profiles')
    .values({
      token_hash: hashToken(token),
      provider: identity.provider,
      provider_user_id: identity.providerUserId,
      email: identity.email,
      display_name: identity.displayName,
      expires_at: new Date(Date.now() + PROFILE_TTL_SECONDS * 1000).toISOString(),
      used_at: null,
    })
    .execute();
  return token;
}

export async function findOAuthProfile(db: Db, token: string): Promise<Selectable<OAuthProfilesTable> | null> {
  const row = await db
    .selectFrom('oauth_profiles')
    .selectAll()
    .where('token_hash', '=', hashToken(token))
    .where('used_at', 'is', null)
    .where('expires_at', '>', new Date().toISOString())
    .executeTakeFirst();
  return row ?? null;
}

export async function consumeOAuthProfile(db: Db, token: string): Promise<void> {
  await db
    .updateTable('oauth_profiles')
    .set({ used_at: new Date().toISOString() })
    .where('token_hash', '=', hashToken(token))
    .execute();
}
