/**
 * The invite code in what a user typed or pasted: a bare code, "invite/CODE", "invites/CODE" or a
 * whole invite link ending in "/invite/CODE". The code is 6 to 10 word characters at the end of the
 * input; it must start at a word boundary, so a longer run of characters is never cut down to a
 * different (and possibly existing) code. Anything else is taken whole and fails at lookup.
 */
const CODE_AT_END = /(?:^|\W)(\w{6,10})$/;

export function extractInviteCode(input: string): string {
  const text = input.trim();
  const match = CODE_AT_END.exec(text);
  return match?.[1] ?? text;
}

/** The shareable link of an invite code. */
export function inviteLink(host: string, code: string): string {
  return `${host.replace(/\/+$/, '')}/invite/${code}`;
}
