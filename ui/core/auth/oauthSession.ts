/**
 * Keys in session storage that carry an OAuth identity without an account from the place the
 * result arrived (deep link, pop-up, callback page) to the registration screen.
 */
export const OAUTH_PROFILE_TOKEN_KEY = 'kavrim_oauth_profile_token';
export const OAUTH_EMAIL_KEY = 'kavrim_oauth_email';
export const OAUTH_PROVIDER_KEY = 'kavrim_oauth_provider';

export type OAuthProviderName = 'google' | 'steam';

export interface OAuthProfile {
  token: string;
  email: string;
  provider: OAuthProviderName;
}

export function storeOAuthProfile(profile: OAuthProfile): void {
  try {
    sessionStorage.setItem(OAUTH_PROFILE_TOKEN_KEY, profile.token);
    sessionStorage.setItem(OAUTH_EMAIL_KEY, profile.email);
    sessionStorage.setItem(OAUTH_PROVIDER_KEY, profile.provider);
  } catch {
    // Without session storage the registration simply starts without the OAuth flow.
  }
}

/** Reads the three keys without removing them; null when no profile token is stored. */
export function peekOAuthProfile(): OAuthProfile | null {
  try {
    const token = sessionStorage.getItem(OAUTH_PROFILE_TOKEN_KEY);
    if (!token) return null;
    const email = sessionStorage.getItem(OAUTH_EMAIL_KEY) ?? '';
    const provider = sessionStorage.getItem(OAUTH_PROVIDER_KEY);
    return { token, email, provider: provider === 'google' ? 'google' : 'steam' };
  } catch {
    return null;
  }
}

export function clearOAuthProfile(): void {
  try {
    sessionStorage.removeItem(OAUTH_PROFILE_TOKEN_KEY);
    sessionStorage.removeItem(OAUTH_EMAIL_KEY);
    sessionStorage.removeItem(OAUTH_PROVIDER_KEY);
  } catch {
    // nothing stored
  }
}

/** Reads and removes the three keys; null when no profile token is stored. */
export function takeOAuthProfile(): OAuthProfile | null {
  const profile = peekOAuthProfile();
  clearOAuthProfile();
  return profile;
}

export function hasOAuthProfile(): boolean {
  try {
    return Boolean(sessionStorage.getItem(OAUTH_PROFILE_TOKEN_KEY));
  } catch {
    return false;
  }
}
