/**
 * Who is signed in.
 *
 * - `useAuthStore`: tokens, the user record, `isAuthenticated`, `isLoading` (session restore at
 *   start), `restoreSession()`, `login`, `logout()` (local), `signOut()` (service, then local).
 * - `onSignedIn(listener)`: called with the user record after a sign-in or registration and after
 *   a successful session restore. The realtime connection starts here.
 * - `onSignedOut(listener)`: called after every end of the session (sign-out, failed refresh,
 *   failed restore). The realtime connection is torn down here.
 * - For a new access token after a refresh (to reconnect with), use `onAccessTokenChange` from
 *   `core/api`.
 */
export { useAuthStore, currentUserOf, type AuthState, type AuthUser, type CurrentUser } from './AuthStore';
export { onSignedIn, onSignedOut } from './sessionEvents';
