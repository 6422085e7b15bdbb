import crypto from 'node:crypto';
import type { InviteExpiry } from '@kavrim/contract';

const CODE_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
const CODE_LENGTH = 8;

/** A fresh invite code: 8 letters and digits (62^8 codes, so collisions are rare and retried). */
export function newInviteCode(): string {
  let code = '';
  for (let i = 0; i < CODE_LENGTH; i += 1) code += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
  return code;
}

const LIFETIME_MS: Record<InviteExpiry, number | null> = {
  '1h': 60 * 60 * 1000,
  '24h': 24 * 60 * 60 * 1000,
  '7d': 7 * 24 * 60 * 60 * 1000,
  never: null,
};

/** When an invite made now with `expiresIn` stops working; null for "never". */
export function expiresAtFor(expiresIn: InviteExpiry, now: Date): string | null {
  const lifetime = LIFETIME_MS[expiresIn];
  return lifetime === null ? null : new Date(now.getTime() + lifetime).toISOString();
}

export interface InviteLimits {
  expiresAt: string | null;
  maxUses: number | null;
  uses: number;
}

/**
 * Why an invite cannot be used at `now`, or null when it can. The only place that compares an
 * invite's time with the clock: lookup and join both ask here. An invite is expired from its
 * expiry instant on.
 */
export function inviteRefusal(invite: InviteLimits, now: Date): 'INVITE_EXPIRED' | 'INVITE_MAX_USES' | null {
  if (invite.expiresAt !== null && Date.parse(invite.expiresAt) <= now.getTime()) return 'INVITE_EXPIRED';
  if (invite.maxUses !== null && invite.uses >= invite.maxUses) return 'INVITE_MAX_USES';
  return null;
}
