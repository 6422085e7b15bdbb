import crypto from 'node:crypto';
import type { OAuthProvider } from '@kavrim/contract';
import type { Db } from '../../storage/database.js';

/** An identity of the local OAuth stand-in, as a provider would report it. */
export interface LocalIdentity {
  provider: OAuthProvider;
  providerUserId: string;
  displayName: string;
  email: string | null;
}

/** A provider user id of the provider's own form (Google: 20 digits; Steam: a SteamID64). */
function newProviderUserId(provider: OAuthProvider): string {
  return provider === 'google'
    ? crypto.randomInt(10 ** 9, 10 ** 10).toString() + crypto.randomInt(10 ** 9, 10 ** 10).toString()
    : `7656119${crypto.randomInt(10 ** 9, 10 ** 10)}`;
}

/** Stores a new stand-in identity and returns it. */
export async function createLocalIdentity(
  db: Db,
  fields: { provider: OAuthProvider; displayName: string; email: string | null },
): Promise<LocalIdentity> {
  const identity: LocalIdentity = { ...fields, providerUserId: newProviderUserId(fields.provider) };
  await db
    .insertInto('oauth_local_identities')
    .values({
      provider: identity.provider,
      provider_user_id: identity.providerUserId,
      email: identity.email,
      display_name: identity.displayName,
      created_at: new Date().toISOString(),
    })
    .execute();
  return identity;
}

export async function findLocalIdentity(
  db: Db,
  provider: OAuthProvider,
  providerUserId: string,
): Promise<LocalIdentity | undefined> {
  const row = await db
    .selectFrom('oauth_local_identities')
    .selectAll()
    .where('provider', '=', provider)
    .where('provider_user_id', '=', providerUserId)
    .executeTakeFirst();
  return row && { provider, providerUserId, displayName: row.display_name, email: row.email };
}

/** The newest identities of a provider, newest first. */
export async function recentLocalIdentities(db: Db, provider: OAuthProvider, limit: number): Promise<LocalIdentity[]> {
  const rows = await db
    .selectFrom('oauth_local_identities')
    .selectAll()
    .where('provider', '=', provider)
    .orderBy('created_at', 'desc')
    .limit(limit)
    .execute();
  return rows.map((r) => ({
    provider,
    providerUserId: r.provider_user_id,
    displayName: r.display_name,
    email: r.email,
  }));
}
