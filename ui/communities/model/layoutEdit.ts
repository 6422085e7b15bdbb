// Layout editing: what a drop or a category move changes. Pure functions over the edited copy.
import { dropColumn, type Placement } from './gridPlacement';
import type { Category, Channel, ChannelLayoutEntry, ChannelPlacement } from '../types';

export type DropTarget =
  | {
      kind: 'cell';
      row: number;
      col: number;
      /** The group's category; null for the uncategorised group. */ categoryId: string | null;
    }
  | { kind: 'card'; channelId: string }
  | { kind: 'none' };

/**
 * Applies a drop of `draggedId`. `placements` are the cards' drawn positions (auto-placed cards
 * included), so a swap with a card that was never placed by hand still has a place to give.
 */
export function applyDrop(
  channels: readonly Channel[],
  placements: ReadonlyMap<string, Placement>,
  draggedId: string,
  target: DropTarget,
): Channel[] {
  const dragged = channels.find((c) => c.id === draggedId);
  if (!dragged || target.kind === 'none') return [...channels];
  if (target.kind === 'cell') {
    const col = dropColumn(target.col, placements.get(draggedId)?.width ?? dragged.colSpan ?? 3);
    const moveCategory = target.categoryId !== null && target.categoryId !== (dragged.categoryId ?? null);
    return channels.map((c) =>
      c.id === draggedId
        ? { ...c, gridRow: target.row, gridCol: col, ...(moveCategory ? { categoryId: target.categoryId } : {}) }
        : c,
    );
  }
  if (target.channelId === draggedId) return [...channels];
  const other = channels.find((c) => c.id === target.channelId);
  const from = placements.get(draggedId);
  const to = placements.get(target.channelId);
  if (!other || !from || !to) return [...channels];
  const exchange = (dragged.categoryId ?? null) !== (other.categoryId ?? null);
  return channels.map((c) => {
    if (c.id === draggedId) {
      const col = dropColumn(to.col, from.width);
      return { ...c, gridRow: to.row, gridCol: col, ...(exchange ? { categoryId: other.categoryId ?? null } : {}) };
    }
    if (c.id === other.id) {
      return {
        ...c,
        gridRow: from.row,
        gridCol: from.col,
        ...(exchange ? { categoryId: dragged.categoryId ?? null } : {}),
      };
    }
    return c;
  });
}

/** The whole list as the save request sends it: every field present, null where missing. */
export function layoutRequest(channels: readonly Channel[]): ChannelLayoutEntry[] {
  return channels.map((c) => ({
    id: c.id,
    position: c.position,
    categoryId: c.categoryId ?? null,
    gridRow: c.gridRow ?? null,
    gridCol: c.gridCol ?? null,
    colSpan: c.colSpan ?? null,
    minHeight: c.minHeight ?? null,
  }));
}

/** Applies reorder updates: only the fields an update carries change; `categoryId` null uncategorises. */
export function applyPlacements(channels: readonly Channel[], updates: readonly ChannelPlacement[]): Channel[] {
  const byId = new Map(updates.map((u) => [u.id, u]));
  return channels.map((c) => {
    const u = byId.get(c.id);
    if (!u) return c;
    const next: Channel = { ...c, position: u.position };
    if ('categoryId' in u) {
      next.categoryId = u.categoryId ?? null;
      if (next.category && next.category.id !== next.categoryId) next.category = null;
    }
    for (const key of ['gridRow', 'gridCol', 'colSpan', 'minHeight'] as const) {
      if (key in u) next[key] = u[key] ?? null;
    }
    return next;
  });
}

/**
 * Moving a category group up or down exchanges its position with the category of the neighbouring
 * shown group; null when the neighbour is the uncategorised group or there is none.
 */
export function categorySwap(
  shownGroups: readonly (Category | null)[],
  categoryId: string,
  direction: 'up' | 'down',
): { id: string; position: number }[] | null {
  const index = shownGroups.findIndex((c) => c?.id === categoryId);
  const self = shownGroups[index];
  const neighbour = shownGroups[direction === 'up' ? index - 1 : index + 1];
  if (index < 0 || !self || !neighbour) return null;
  return [
    { id: self.id, position: neighbour.position },
    { id: neighbour.id, position: self.position },
  ];
}
