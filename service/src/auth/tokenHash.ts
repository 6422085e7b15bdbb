import crypto from 'node:crypto';

/** A random token with 256 bits of entropy, safe in URLs. */
export function randomToken(): string {
  return crypto.randomBytes(32).toString('base64url');
}

/** Tokens of high entropy need no slow hash: SHA-256 keeps a stolen table useless. */
export function hashToken(token: string): string {
  return crypto.createHash('sha256').update(token).digest('base64url');
}
