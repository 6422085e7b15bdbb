import type { RailServer } from '../slots';

/** Listed ids first in the stored order (ids of servers no longer joined are skipped), then the rest. */
export function orderServers(servers: RailServer[], order: string[]): RailServer[] {
  const byId = new Map(servers.map((s) => [s.id, s]));
  const listed = order.filter((id, i) => byId.has(id) && order.indexOf(id) === i).map((id) => byId.get(id)!);
  const listedIds = new Set(listed.map((s) => s.id));
  return [...listed, ...servers.filter((s) => !listedIds.has(s.id))];
}

/** Moves one id to a new index of the list. */
export function moveId(ids: string[], from: number, to: number): string[] {
  const next = [...ids];
  const [moved] = next.splice(from, 1);
  if (moved === undefined) return ids;
  next.splice(Math.max(0, Math.min(next.length, to)), 0, moved);
  return next;
}

export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}

/** The last message of a shortcut: 10 characters, then "…"; "..." when there is none. */
export function shortcutPreview(text: string | null): string {
  if (!text) return '...';
  const chars = Array.from(text);
  return chars.length > 10 ? `${chars.slice(0, 10).join('')}…` : text;
}

export const MAX_DM_SHORTCUTS = 4;
export const DRAG_THRESHOLD_PX = 5;
export const HOVER_CARD_DELAY_MS = 500;
