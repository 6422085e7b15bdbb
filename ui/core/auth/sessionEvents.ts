import type { AuthUser } from './AuthStore';

type SignedInListener = (user: AuthUser) => void;
type SignedOutListener = () => void;

const signedIn = new Set<SignedInListener>();
const signedOut = new Set<SignedOutListener>();

/**
 * Called when a session becomes usable: after a password sign-in or registration, and after
 * the stored session was restored at start (the user record is then loaded). Returns the unsubscribe.
 */
export function onSignedIn(listener: SignedInListener): () => void {
  signedIn.add(listener);
  return () => {
    signedIn.delete(listener);
  };
}

/** Called whenever the session ends: sign-out, a failed refresh, a failed restore. Returns the unsubscribe. */
export function onSignedOut(listener: SignedOutListener): () => void {
  signedOut.add(listener);
  return () => {
    signedOut.delete(listener);
  };
}

export function emitSignedIn(user: AuthUser): void {
  for (const listener of [...signedIn]) {
    try {
      listener(user);
    } catch (err) {
      console.error('signed-in listener failed', err);
    }
  }
}

export function emitSignedOut(): void {
  for (const listener of [...signedOut]) {
    try {
      listener();
    } catch (err) {
      console.error('signed-out listener failed', err);
    }
  }
}
