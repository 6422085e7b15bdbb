import type { FastifyInstance } from 'fastify';
import type { RegisterRequest } from '@kavrim/contract';
import { apiError } from '../errors/catalogue.js';
import { hashPassword } from './passwords.js';
import { findUserByEmail, findUserById, insertUser, newUserRow, usernameTaken, type UserRow } from './users.js';
import { newId } from '../shared/ids.js';
import { findOAuthProfile, consumeOAuthProfile } from './oauthProfiles.js';

/**
 * Creates an account once the e-mail is proven: by a verification token from a code, or, for
 * a Google identity, by the provider's own address. Nothing is used up until every check passed.
 */
export async function registerAccount(app: FastifyInstance, body: RegisterRequest): Promise<UserRow> {
  if (!body.kvkkConsent || !body.dataProcessingConsent) throw apiError('CONSENT_REQUIRED');
  const profile = body.oauthToken ? await findOAuthProfile(app.db, body.oauthToken) : null;
  if (body.oauthToken && !profile) throw apiError('OAUTH_TOKEN_INVALID');
  const providerProvedEmail =
    profile?.provider === 'google' && !!profile.email && profile.email.toLowerCase() === body.email.toLowerCase();
  if (!providerProvedEmail && !body.verificationToken) throw apiError('VERIFICATION_INVALID');
  // The proof comes first: without it, "taken" answers would tell anyone which addresses and
  // names have accounts.
  if (!providerProvedEmail) await app.oneTimeCodes.checkVerification(body.email, 'register', body.verificationToken!);
  if (await findUserByEmail(app.db, body.email)) throw apiError('EMAIL_TAKEN');
  if (await usernameTaken(app.db, body.username)) throw apiError('USERNAME_TAKEN');

  if (!providerProvedEmail) {
    await app.oneTimeCodes.consumeVerification(body.email, 'register', body.verificationToken!);
  }
  if (profile && body.oauthToken) await consumeOAuthProfile(app.db, body.oauthToken);

  const now = new Date().toISOString();
  const id = newId();
  try {
    await insertUser(
      app.db,
      newUserRow(
        {
          id,
          email: body.email,
          username: body.username,
          display_name: profile?.display_name ?? body.username,
          password_hash: await hashPassword(body.password),
          steam_id: profile?.provider === 'steam' ? profile.provider_user_id : null,
          google_id: profile?.provider === 'google' ? profile.provider_user_id : null,
        },
        now,
      ),
    );
  } catch (err) {
    // Two registrations racing for the same address or name: the unique index decides.
    if (err instanceof Error && /UNIQUE/.test(err.message)) {
      throw apiError(/email/i.test(err.message) ? 'EMAIL_TAKEN' : 'USERNAME_TAKEN');
    }
    throw err;
  }
  const user = await findUserById(app.db, id);
  if (!user) throw new Error('registered user vanished');
  return user;
}
