import { useAuthStore } from './AuthStore';
import { onSignedIn, onSignedOut } from './sessionEvents';

/** Session-storage key of an invite code that arrived while nobody was signed in. */
export const PENDING_INVITE_KEY = 'kavrim_pending_invite';
export const PENDING_INVITE_DELAY_MS = 1500;

/** Joins an invite code: lookup, join, select, toast (the servers subsystem provides it). */
export type InviteJoiner = (code: string) => Promise<void>;

export function storePendingInvite(code: string): void {
  try {
    sessionStorage.setItem(PENDING_INVITE_KEY, code);
  } catch {
    // Storage unavailable: the invite is simply not remembered.
  }
}

export function takePendingInvite(): string | null {
  try {
    const code = sessionStorage.getItem(PENDING_INVITE_KEY);
    sessionStorage.removeItem(PENDING_INVITE_KEY);
    return code;
  } catch {
    return null;
  }
}

function hasPendingInvite(): boolean {
  try {
    return sessionStorage.getItem(PENDING_INVITE_KEY) !== null;
  } catch {
    return false;
  }
}

/** Where invitation codes go once received, whatever delivered them. */
export interface InviteRouting {
  /** Signed in: joins, unless a join is already running (a second code during one is ignored). Signed out: keeps it. */
  receive(code: string): void;
  /**
   * After each sign-in a kept invite is removed and joined 1.5 s later; signing out first cancels
   * it. Returns the teardown.
   */
  watchPending(): () => void;
}

/** Invitation handling around the one join routine; without one, codes are kept but never joined. */
export function createInviteRouting(joiner: InviteJoiner | null): InviteRouting {
  let joining = false;
  const join = (code: string) => {
    if (joining || !joiner) return;
    joining = true;
    joiner(code)
      .catch(() => undefined)
      .finally(() => {
        joining = false;
      });
  };
  return {
    receive(code) {
      if (useAuthStore.getState().isAuthenticated) join(code);
      else storePendingInvite(code);
    },
    watchPending() {
      let timer: ReturnType<typeof setTimeout> | null = null;
      const cancel = () => {
        if (timer) clearTimeout(timer);
        timer = null;
      };
      const offIn = onSignedIn(() => {
        if (!hasPendingInvite()) return;
        const code = takePendingInvite();
        cancel();
        if (!code) return;
        timer = setTimeout(() => {
          timer = null;
          join(code);
        }, PENDING_INVITE_DELAY_MS);
      });
      const offOut = onSignedOut(cancel);
      return () => {
        cancel();
        offIn();
        offOut();
      };
    },
  };
}
