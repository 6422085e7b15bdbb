import crypto from 'node:crypto';

/** A new opaque identifier for any row (users, sessions, uploads, servers, ...). */
export function newId(): string {
  return crypto.randomUUID();
}
