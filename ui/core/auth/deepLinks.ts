import { t } from '../i18n';
import { toast } from '../toast';
import { useAuthStore } from './AuthStore';
import { parseOAuthDeepLink, type OAuthResult } from './oauthResults';
import { storeOAuthProfile } from './oauthSession';
import type { InviteRouting } from './pendingInvite';

/** Loads a page of the app afresh (the session restore then runs with the stored tokens). */
export type PageLoader = (path: string) => void;

export const loadPage: PageLoader = (path) => window.location.assign(path);

/**
 * Applies an OAuth result from any return path: an identity without an account goes to the
 * registration screen; tokens are stored and the app loads at "/".
 */
export function applyOAuthResult(result: OAuthResult, load: PageLoader = loadPage, announce = false): void {
  if (result.kind === 'profile') {
    storeOAuthProfile(result.profile);
    load('/register');
    return;
  }
  useAuthStore.getState().setTokens(result.accessToken, result.refreshToken);
  if (announce) toast.success(t('auth.loginSuccess', 'Welcome back!'));
  load('/');
}

const INVITE = /^kavrim:\/\/invite\/([A-Za-z0-9]{6,10})/;

/** The invite code of "kavrim://invite/<code>": 6 to 10 letters or digits; text after it is ignored. */
export function inviteCodeOf(url: string): string | null {
  return INVITE.exec(url)?.[1] ?? null;
}

/**
 * One routine for every deep link, whatever delivered it (start-up URLs, the host's
 * "deep-link-received"). Invitations go to `invites`; malformed links are ignored.
 */
export function handleDeepLink(
  url: unknown,
  invites: Pick<InviteRouting, 'receive'>,
  load: PageLoader = loadPage,
): void {
  if (typeof url !== 'string') return;
  if (url.startsWith('kavrim://auth/callback')) {
    const result = parseOAuthDeepLink(url);
    if (result) applyOAuthResult(result, load, true);
    return;
  }
  const code = inviteCodeOf(url);
  if (!code) return;
  invites.receive(code);
}
