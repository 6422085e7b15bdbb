/**
 * Cursors of message pages. A channel's messages carry `seq`, the order in which their sends
 * committed (see migration 0030), so "older than the cursor" is `seq < n` and "newer than a known
 * message" is `seq > n`; both read the index on (channel_id, seq), at the top of a channel as cheaply
 * as at its bottom. A message that arrives while a client pages always gets a greater `seq` than any
 * the client has seen, so it never lands inside or between pages already handed out.
 */

/** The opaque text handed to clients for the next older page. */
export function encodeSeqCursor(seq: number): string {
  return Buffer.from(`m${seq}`).toString('base64url');
}

/** The `seq` inside such a text, or null for anything a client made up. */
export function decodeSeqCursor(text: string): number | null {
  const match = /^m([0-9]{1,15})$/.exec(Buffer.from(text, 'base64url').toString('utf8'));
  return match ? Number(match[1]) : null;
}
