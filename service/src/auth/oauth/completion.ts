import type { FastifyInstance } from 'fastify';
import type { OAuthProvider } from '@kavrim/contract';
import { createOAuthProfile, type ProviderIdentity } from '../oauthProfiles.js';
import { findUserByEmail, findUserIdByProvider, linkProvider } from '../users.js';

/** How the start page was opened: the desktop host wants a deep link, a browser a pop-up or callback page. */
export type OAuthSource = 'desktop' | 'web';

export type OAuthOutcome =
  | { kind: 'tokens'; accessToken: string; refreshToken: string; isNew: boolean }
  | { kind: 'profile'; oauthProfileToken: string; email: string; provider: OAuthProvider };

// Tokens that travel through a browser address bar or a deep link live briefly: the access
// token for two minutes, the refresh token must be exchanged within the hour (then it rotates as usual).
const LINK_ACCESS_TTL_SECONDS = 120;
const LINK_FIRST_REFRESH_TTL_SECONDS = 60 * 60;

/**
 * Signs in the account a provider identity belongs to, or, for an identity without one, issues
 * the one-time profile token the client finishes registration with. A Google identity whose
 * address already has an account is linked to it: call this only with an address the provider
 * proved (the local stand-in proves it with a one-time code first).
 */
export async function completeOAuth(
  app: FastifyInstance,
  identity: ProviderIdentity,
  device: { deviceInfo: string | null; ipAddress: string | null },
): Promise<OAuthOutcome> {
  let userId = await findUserIdByProvider(app.db, identity.provider, identity.providerUserId);
  if (!userId && identity.provider === 'google' && identity.email) {
    const byEmail = await findUserByEmail(app.db, identity.email);
    if (byEmail && (await linkProvider(app.db, byEmail.id, 'google', identity.providerUserId))) userId = byEmail.id;
  }
  if (userId) {
    const opened = await app.sessions.open(userId, {
      ...device,
      accessTtlSeconds: Math.min(LINK_ACCESS_TTL_SECONDS, app.config.accessTokenTtlSeconds),
      firstRefreshTtlSeconds: LINK_FIRST_REFRESH_TTL_SECONDS,
    });
    return { kind: 'tokens', accessToken: opened.accessToken, refreshToken: opened.refreshToken, isNew: false };
  }
  const oauthProfileToken = await createOAuthProfile(app.db, identity);
  return { kind: 'profile', oauthProfileToken, email: identity.email ?? '', provider: identity.provider };
}

/** "kavrim://auth/callback?..." as the desktop client reads it. */
export function deepLinkOf(outcome: OAuthOutcome): string {
  const query =
    outcome.kind === 'tokens'
      ? new URLSearchParams({
          token: outcome.accessToken,
          refresh: outcome.refreshToken,
          new: outcome.isNew ? '1' : '0',
        })
      : new URLSearchParams({
          type: 'profile',
          oauth_profile_token: outcome.oauthProfileToken,
          email: outcome.email,
          provider: outcome.provider,
        });
  return `kavrim://auth/callback?${query.toString()}`;
}

/** The object a browser pop-up hands its opener (by title and by posted message). */
export function popupPayloadOf(outcome: OAuthOutcome): Record<string, string> {
  return outcome.kind === 'tokens'
    ? { type: 'kavrim-oauth', accessToken: outcome.accessToken, refreshToken: outcome.refreshToken }
    : {
        type: 'kavrim-oauth-profile',
        oauthProfileToken: outcome.oauthProfileToken,
        email: outcome.email,
        provider: outcome.provider,
      };
}

/** The fragment of "/auth/oauth-callback" for a browser without an opener window. */
export function callbackFragmentOf(outcome: OAuthOutcome): string {
  const fields: Record<string, string> =
    outcome.kind === 'tokens'
      ? { access_token: outcome.accessToken, refresh_token: outcome.refreshToken }
      : {
          type: 'profile',
          oauth_profile_token: outcome.oauthProfileToken,
          email: outcome.email,
          provider: outcome.provider,
        };
  return new URLSearchParams(fields).toString();
}
