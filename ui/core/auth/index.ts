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
 * - Invites: `createInviteRouting(join)` builds what deep links hand codes to; the assembly makes
 *   one with the join routine of the subsystem that provides it, and runs its `watchPending()`
 *   (an invite kept in "kavrim_pending_invite" is joined 1.5 s after sign-in).
 * - `updateOwnRecord(userId, fields)`: applies a pushed change when it is about the signed-in user.
 */
export {
  useAuthStore,
  currentUserOf,
  updateOwnRecord,
  type AuthState,
  type AuthUser,
  type AuthUser as CurrentUser,
  type CurrentUserRecord,
} from './AuthStore';
export { onSignedIn, onSignedOut } from './sessionEvents';
export * from './validation';
export * from './oauthResults';
export * from './oauthSession';
export {
  PENDING_INVITE_KEY,
  PENDING_INVITE_DELAY_MS,
  createInviteRouting,
  storePendingInvite,
  takePendingInvite,
  type InviteJoiner,
  type InviteRouting,
} from './pendingInvite';
export { applyOAuthResult, handleDeepLink, inviteCodeOf, loadPage, type PageLoader } from './deepLinks';
