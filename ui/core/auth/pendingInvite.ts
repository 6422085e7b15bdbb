import { onSignedIn, onSignedOut } from './sessionEvents';

/** Session-storage key of an invite code that arrived while nobody was signed in. */
export const PENDING_INVITE_KEY = 'kavrim_pending_invite';
export const PENDING_INVITE_DELAY_MS = 1500;

/** Joins an invite code; the servers subsystem provides it (see `setInviteJoiner`). */
export type InviteJoiner = (code: string) => Promise<void>;

let joiner: InviteJoiner | null = null;
let joining = false;

/** Installs the routine that joins an invite (lookup, join, select, toast). */
export function setInviteJoiner(next: InviteJoiner | null): void {
  joiner = next;
}

/** Joins unless a join is already running; a second link during one is ignored. */
export function joinInvite(code: string): void {
  if (joining || !joiner) return;
  joining = true;
  joiner(code)
    .catch(() => undefined)
    .finally(() => {
      joining = false;
    });
}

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

/**
 * After each sign-in, a stored invite is removed and joined 1.5 s later; signing out first
 * cancels it. Returns the teardown.
 */
export function watchPendingInvite(): () => void {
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
      joinInvite(code);
    }, PENDING_INVITE_DELAY_MS);
  });
  const offOut = onSignedOut(cancel);
  return () => {
    cancel();
    offIn();
    offOut();
  };
}
