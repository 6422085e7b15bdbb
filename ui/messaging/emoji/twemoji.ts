/** Emoji images are served with the front end under this path; the public CDN is the fallback. */
export const LOCAL_EMOJI_BASE = '/emoji/';
export const CDN_EMOJI_BASE = 'https://cdn.jsdelivr.net/gh/jdecked/twemoji@15.1.0/assets/svg/';

const ZWJ = 0x200d;
const VS16 = 0xfe0f;

/**
 * The Twemoji name of an emoji: its code points in lower-case hexadecimal joined by "-". U+FE0F is
 * dropped unless the emoji holds a zero-width joiner (U+200D).
 */
export function twemojiName(emoji: string): string {
  const points = [...emoji].map((c) => c.codePointAt(0)!);
  const kept = points.includes(ZWJ) ? points : points.filter((p) => p !== VS16);
  return kept.map((p) => p.toString(16)).join('-');
}

export function twemojiFile(emoji: string): string {
  return `${twemojiName(emoji)}.svg`;
}
