import type { OAuthProfile } from './oauthSession';

/** What an OAuth sign-in produced, from any of its three return paths. */
export type OAuthResult =
  { kind: 'tokens'; accessToken: string; refreshToken: string } | { kind: 'profile'; profile: OAuthProfile };

function profileOf(token: string | null, email: string | null, provider: string | null): OAuthResult | null {
  if (!token) return null;
  return {
    kind: 'profile',
    profile: { token, email: email ?? '', provider: provider === 'google' ? 'google' : 'steam' },
  };
}

/** "kavrim://auth/callback?token=..&refresh=.." or "?type=profile&oauth_profile_token=..&email=..&provider=..". */
export function parseOAuthDeepLink(url: string): OAuthResult | null {
  const prefix = 'kavrim://auth/callback?';
  if (!url.startsWith(prefix)) return null;
  let query: URLSearchParams;
  try {
    query = new URLSearchParams(url.slice(prefix.length));
  } catch {
    return null;
  }
  if (query.get('type') === 'profile') {
    return profileOf(query.get('oauth_profile_token'), query.get('email'), query.get('provider'));
  }
  const accessToken = query.get('token');
  const refreshToken = query.get('refresh');
  return accessToken && refreshToken ? { kind: 'tokens', accessToken, refreshToken } : null;
}

/** The fragment of "/auth/oauth-callback" ("#access_token=..&refresh_token=.." or the profile form). */
export function parseOAuthFragment(fragment: string): OAuthResult | null {
  const query = new URLSearchParams(fragment.replace(/^#/, ''));
  if (query.get('type') === 'profile') {
    return profileOf(query.get('oauth_profile_token'), query.get('email'), query.get('provider'));
  }
  const accessToken = query.get('access_token');
  const refreshToken = query.get('refresh_token');
  return accessToken && refreshToken ? { kind: 'tokens', accessToken, refreshToken } : null;
}

/** An object handed over by a pop-up (posted message, or decoded from its title). */
export function parseOAuthPayload(value: unknown): OAuthResult | null {
  if (!value || typeof value !== 'object') return null;
  const data = value as Record<string, unknown>;
  const text = (key: string) => (typeof data[key] === 'string' ? (data[key] as string) : null);
  if (data.type === 'kavrim-oauth') {
    const accessToken = text('accessToken');
    const refreshToken = text('refreshToken');
    return accessToken && refreshToken ? { kind: 'tokens', accessToken, refreshToken } : null;
  }
  if (data.type === 'kavrim-oauth-profile') {
    return profileOf(text('oauthProfileToken'), text('email'), text('provider'));
  }
  return null;
}

const TITLE_PREFIXES = ['kavrim-oauth-profile:', 'kavrim-oauth:'];

/** A pop-up's title "kavrim-oauth:<Base64 JSON>" or "kavrim-oauth-profile:<Base64 JSON>". */
export function parseOAuthTitle(title: string): OAuthResult | null {
  const prefix = TITLE_PREFIXES.find((p) => title.startsWith(p));
  if (!prefix) return null;
  try {
    const bytes = Uint8Array.from(atob(title.slice(prefix.length)), (c) => c.charCodeAt(0));
    return parseOAuthPayload(JSON.parse(new TextDecoder().decode(bytes)));
  } catch {
    return null;
  }
}
