// Placement of channel cards on the dashboard's nine-column grid.

export const GRID_COLUMNS = 9;
export const ROW_UNIT_PX = 80;
export const GRID_GAP_PX = 16;
export const DEFAULT_CARD_HEIGHT_PX = 160;
export const DEFAULT_COL_SPAN = 3;
export const MAX_RESIZE_ROWS = 6;

export interface GridCard {
  id: string;
  /** Columns the card spans (`colSpan`, else 3). */
  width: number;
  /** Card height in pixels. */
  height: number;
  gridRow?: number | null;
  gridCol?: number | null;
}

export interface Placement {
  row: number;
  col: number;
  width: number;
  rows: number;
}

export interface GroupPlacement {
  cells: Map<string, Placement>;
  /** The largest last row of any card; 0 for an empty group. */
  lastRow: number;
}

export function rowsSpanned(height: number): number {
  return Math.max(1, Math.ceil(height / ROW_UNIT_PX));
}

/**
 * A stored width outside 1..9 is drawn within the grid: the first-fit scan could never place a
 * card wider than the grid, so such a card is treated as the full width.
 */
export function clampWidth(width: number | null | undefined): number {
  if (!width || !Number.isFinite(width)) return DEFAULT_COL_SPAN;
  return Math.max(1, Math.min(GRID_COLUMNS, Math.round(width)));
}

class Occupancy {
  private readonly taken = new Set<string>();

  mark(row: number, col: number, width: number, rows: number): void {
    for (let r = row; r < row + rows; r += 1) {
      for (let c = col; c < col + width && c <= GRID_COLUMNS; c += 1) this.taken.add(`${r}:${c}`);
    }
  }

  isFree(row: number, col: number, width = 1, rows = 1): boolean {
    for (let r = row; r < row + rows; r += 1) {
      for (let c = col; c < col + width; c += 1) if (this.taken.has(`${r}:${c}`)) return false;
    }
    return true;
  }
}

/**
 * Cards with both a stored row and column go where they say (overlaps between them are left as
 * they are); every other card, in group order, takes the first free spot scanning rows from the
 * top and columns from the left.
 */
export function placeGroup(cards: readonly GridCard[]): GroupPlacement {
  const occupancy = new Occupancy();
  const cells = new Map<string, Placement>();
  let lastRow = 0;
  const put = (card: GridCard, row: number, col: number, width: number, rows: number) => {
    occupancy.mark(row, col, width, rows);
    cells.set(card.id, { row, col, width, rows });
    lastRow = Math.max(lastRow, row + rows - 1);
  };

  for (const card of cards) {
    if (card.gridRow && card.gridCol && card.gridRow >= 1 && card.gridCol >= 1) {
      put(card, card.gridRow, card.gridCol, clampWidth(card.width), rowsSpanned(card.height));
    }
  }
  for (const card of cards) {
    if (cells.has(card.id)) continue;
    const width = clampWidth(card.width);
    const rows = rowsSpanned(card.height);
    for (let row = 1; !cells.has(card.id); row += 1) {
      for (let col = 1; col <= GRID_COLUMNS - width + 1; col += 1) {
        if (occupancy.isFree(row, col, width, rows)) {
          put(card, row, col, width, rows);
          break;
        }
      }
    }
  }
  return { cells, lastRow };
}

/** Free cells (rows 1 to the last row plus one) shown as drop targets while editing the layout. */
export function freeCells(placement: GroupPlacement): { row: number; col: number }[] {
  const occupancy = new Occupancy();
  for (const p of placement.cells.values()) occupancy.mark(p.row, p.col, p.width, p.rows);
  const out: { row: number; col: number }[] = [];
  for (let row = 1; row <= placement.lastRow + 1; row += 1) {
    for (let col = 1; col <= GRID_COLUMNS; col += 1) if (occupancy.isFree(row, col)) out.push({ row, col });
  }
  return out;
}

/** The column a dropped card starts at: moved left until it fits, never below 1. */
export function dropColumn(col: number, width: number): number {
  return Math.max(1, Math.min(col, GRID_COLUMNS - clampWidth(width) + 1));
}
