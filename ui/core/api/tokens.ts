/**
 * The session's two tokens, kept in local storage so that a restart restores the session.
 * The one place that reads or writes them; `AuthStore` mirrors them for views, `ApiClient`
 * reads them for every request, and the realtime connection listens for changes.
 */
import { createSignal } from '../signal';

export const ACCESS_TOKEN_KEY = 'kavrim_token';
export const REFRESH_TOKEN_KEY = 'kavrim_refresh_token';

const tokenChanged = createSignal<[token: string | null]>('access token');

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Storage may be unavailable (private mode, quota): the session then lasts this page only.
  }
}

let accessToken: string | null = read(ACCESS_TOKEN_KEY);
let refreshToken: string | null = read(REFRESH_TOKEN_KEY);

function notify(): void {
  tokenChanged.emit(accessToken);
}

export function getAccessToken(): string | null {
  return accessToken;
}

export function getRefreshToken(): string | null {
  return refreshToken;
}

/** Stores both tokens (sign-in, registration, refresh, OAuth result). */
export function storeTokens(access: string, refresh: string): void {
  accessToken = access;
  refreshToken = refresh;
  write(ACCESS_TOKEN_KEY, access);
  write(REFRESH_TOKEN_KEY, refresh);
  notify();
}

/** Stores the access token alone. */
export function storeAccessToken(access: string): void {
  accessToken = access;
  write(ACCESS_TOKEN_KEY, access);
  notify();
}

/** Forgets both tokens (sign-out). */
export function clearTokens(): void {
  accessToken = null;
  refreshToken = null;
  write(ACCESS_TOKEN_KEY, null);
  write(REFRESH_TOKEN_KEY, null);
  notify();
}

/**
 * Calls `listener` after every sign-in, refresh and sign-out with the new access token (null
 * when signed out). Returns the unsubscribe operation.
 */
export function onAccessTokenChange(listener: (token: string | null) => void): () => void {
  return tokenChanged.subscribe(listener);
}

/** Re-reads local storage; for tests that prepare storage before exercising the client. */
export function reloadTokensFromStorage(): void {
  accessToken = read(ACCESS_TOKEN_KEY);
  refreshToken = read(REFRESH_TOKEN_KEY);
}
