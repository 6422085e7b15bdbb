// Reading a board post's content for display. Content that cannot be read never blanks the card:
// each reader answers what it can (or null, and the view falls back to the raw text).
import type { BoardPost, BoardPostType, ChecklistItem } from '@kavrim/contract';

export const KIND_ICONS: Record<BoardPostType, string> = {
  TEXT: '📝',
  POLL: '📊',
  IMAGE: '🖼️',
  STICKY: '📌',
  CHECKLIST: '✅',
  LINK: '🔗',
};

/** The editor's kinds, in the order it offers them. */
export const POST_KINDS: readonly BoardPostType[] = ['TEXT', 'POLL', 'IMAGE', 'STICKY', 'CHECKLIST', 'LINK'];

function jsonOf(content: string): unknown {
  try {
    return JSON.parse(content) as unknown;
  } catch {
    return undefined;
  }
}

/** A poll's option texts, or null when the content is not a JSON list. */
export function pollOptions(content: string): string[] | null {
  const value = jsonOf(content);
  return Array.isArray(value) ? value.map((v) => (typeof v === 'string' ? v : String(v))) : null;
}

/** An image post's URLs: a JSON list, else the plain text as one URL. */
export function imageUrls(content: string): string[] {
  const value = jsonOf(content);
  if (Array.isArray(value)) return value.filter((v): v is string => typeof v === 'string' && v !== '');
  if (typeof value === 'string') return value ? [value] : [];
  return content ? [content] : [];
}

/** A checklist's items, or null when the content is not a JSON list; unreadable items are skipped. */
export function checklistItems(content: string): ChecklistItem[] | null {
  const value = jsonOf(content);
  if (!Array.isArray(value)) return null;
  return value
    .filter((v): v is { text: unknown; checked?: unknown } => typeof v === 'object' && v !== null && 'text' in v)
    .map((v) => ({ text: String(v.text), checked: v.checked === true }));
}

/** The host of a link post's URL, or the content itself when it is not a URL. */
export function linkLabel(content: string): string {
  try {
    return new URL(content).host || content;
  } catch {
    return content;
  }
}

/** Only web addresses are opened; anything else is shown but not followed. */
export function isWebLink(content: string): boolean {
  try {
    const { protocol } = new URL(content);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

export interface PollBar {
  text: string;
  count: number;
  /** Rounded share of all votes; 0 when nobody voted. */
  percent: number;
  mine: boolean;
}

/** Each option with its votes and share, and the total. */
export function pollBars(post: Pick<BoardPost, 'content' | '_voteCount' | '_myVote'>): {
  bars: PollBar[];
  total: number;
} {
  const options = pollOptions(post.content) ?? [];
  const counts = options.map((_, i) => Number(post._voteCount?.[String(i)] ?? 0) || 0);
  const total = counts.reduce((a, b) => a + b, 0);
  return {
    total,
    bars: options.map((text, i) => ({
      text,
      count: counts[i]!,
      percent: total === 0 ? 0 : Math.round((counts[i]! / total) * 100),
      mine: post._myVote === i,
    })),
  };
}

/** A checklist's ticked count, the items shown on a card (the first 4) and how many are left out. */
export function checklistSummary(items: ChecklistItem[], shown = 4) {
  return {
    done: items.filter((i) => i.checked).length,
    total: items.length,
    shown: items.slice(0, shown),
    more: Math.max(0, items.length - shown),
  };
}
