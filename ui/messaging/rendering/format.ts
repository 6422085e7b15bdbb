// The inline formatting language of message text, as data: the text is cut into tokens that the
// views turn into elements. Nothing here produces markup, so message text can never become HTML.
import { MESSAGE_CONTENT_MAX } from '@kavrim/contract';

export type FormatKind = 'codeBlock' | 'code' | 'bold' | 'italic' | 'strike' | 'spoiler';

export type InlineToken =
  | { kind: 'text'; text: string }
  | { kind: 'emoji'; text: string }
  | { kind: 'url'; text: string }
  | { kind: 'mentionAll'; text: string }
  | { kind: 'mention'; text: string };

export type Segment = { kind: FormatKind; text: string } | { kind: 'plain'; tokens: InlineToken[] };

/**
 * The formats, tried at each position in this order; the earliest position wins. The inside of a
 * format is never formatted again (no nesting).
 */
const FORMATS: readonly FormatKind[] = ['codeBlock', 'code', 'bold', 'italic', 'strike', 'spoiler'];
const FORMAT_PATTERN = /```([\s\S]*?)```|`([^`]+)`|\*\*([^*]+)\*\*|\*([^*]+)\*|~~([^~]+)~~|\|\|([^|]+)\|\|/g;

/** URLs, "@all"/"@everyone" (any case, ending at a word boundary) and "@name" mentions. */
const INLINE_PATTERN = /(https?:\/\/[^\s<]+)|(@(?:everyone|all)\b)|(@\w+)/gi;

/** One emoji: a flag, a keycap, or a pictograph with its modifiers and joined parts. */
const EMOJI_PATTERN =
  /\p{Regional_Indicator}{2}|[#*0-9]\uFE0F?\u20E3|\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})*(?:\u200D\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})*)*/gu;

/** Plain text cut into text and emoji tokens. */
export function splitEmoji(text: string): InlineToken[] {
  const tokens: InlineToken[] = [];
  let last = 0;
  for (const match of text.matchAll(EMOJI_PATTERN)) {
    if (match.index > last) tokens.push({ kind: 'text', text: text.slice(last, match.index) });
    tokens.push({ kind: 'emoji', text: match[0] });
    last = match.index + match[0].length;
  }
  if (last < text.length) tokens.push({ kind: 'text', text: text.slice(last) });
  return tokens;
}

/** An unformatted run cut into URLs, mentions, emoji and text. */
export function inlineTokens(text: string): InlineToken[] {
  const tokens: InlineToken[] = [];
  let last = 0;
  for (const match of text.matchAll(INLINE_PATTERN)) {
    if (match.index > last) tokens.push(...splitEmoji(text.slice(last, match.index)));
    const kind = match[1] ? 'url' : match[2] ? 'mentionAll' : 'mention';
    tokens.push({ kind, text: match[0] });
    last = match.index + match[0].length;
  }
  if (last < text.length) tokens.push(...splitEmoji(text.slice(last)));
  return tokens;
}

/**
 * Formatting covers at most this many characters, the longest message the service accepts; a
 * longer text (which only a misbehaving peer could send) keeps its tail as one plain run, so no
 * text costs more than a message of the longest length.
 */
export const FORMATTED_LENGTH = MESSAGE_CONTENT_MAX;

/** The whole text as segments: formatted runs and plain runs (the latter already cut into tokens). */
export function formatMessage(text: string): Segment[] {
  if (text.length > FORMATTED_LENGTH) {
    // Cut between code points, never inside a surrogate pair.
    const cut = /[\uD800-\uDBFF]/.test(text[FORMATTED_LENGTH - 1]!) ? FORMATTED_LENGTH - 1 : FORMATTED_LENGTH;
    return [
      ...formatSegments(text.slice(0, cut)),
      { kind: 'plain', tokens: [{ kind: 'text', text: text.slice(cut) }] },
    ];
  }
  return formatSegments(text);
}

function formatSegments(text: string): Segment[] {
  const segments: Segment[] = [];
  let last = 0;
  for (const match of text.matchAll(FORMAT_PATTERN)) {
    if (match.index > last) segments.push({ kind: 'plain', tokens: inlineTokens(text.slice(last, match.index)) });
    const group = match.findIndex((value, i) => i > 0 && value !== undefined);
    const kind = FORMATS[group - 1]!;
    const inside = match[group]!;
    segments.push({ kind, text: kind === 'codeBlock' ? inside.trim() : inside });
    last = match.index + match[0].length;
  }
  if (last < text.length) segments.push({ kind: 'plain', tokens: inlineTokens(text.slice(last)) });
  return segments;
}
