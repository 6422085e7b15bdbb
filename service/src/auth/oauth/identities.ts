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

/** The identity of a provider owned by a (proven) address; addresses compare without letter case. */
export async function findLocalIdentityByEmail(
  db: Db,
  provider: OAuthProvider,
  email: string,
): Promise<LocalIdentity | undefined> {
  const row = await db
    .selectFrom('oauth_local_identities')
    .selectAll()
    .where('provider', '=', provider)
    .where((eb) => eb(eb.fn('lower', ['email']), '=', email.toLowerCase()))
    .orderBy('created_at', 'asc')
    .executeTakeFirst();
  return row && { provider, providerUserId: row.provider_user_id, displayName: row.display_name, email: row.email };
}
