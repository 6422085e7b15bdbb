import type { CurrentUser, SignedInUser } from '@kavrim/contract';

/**
 * The user record as the client holds it. After a password sign-in only the five fields of the
 * answer are known; the rest arrives with the next `GET /auth/me`.
 */
export type AuthUser = Pick<SignedInUser, 'id' | 'email' | 'username' | 'displayName'> & Partial<CurrentUser>;
