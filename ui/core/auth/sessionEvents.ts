import { createSignal } from '../signal';
import type { AuthUser } from './types';

const signedIn = createSignal<[user: AuthUser]>('signed-in');
const signedOut = createSignal('signed-out');

/**
 * Called when a session becomes usable: after a password sign-in or registration, and after
 * the stored session was restored at start (the user record is then loaded). Returns the unsubscribe.
 */
export const onSignedIn = signedIn.subscribe;

/** Called whenever the session ends: sign-out, a failed refresh, a failed restore. Returns the unsubscribe. */
export const onSignedOut = signedOut.subscribe;

export const emitSignedIn = signedIn.emit;
export const emitSignedOut = signedOut.emit;
