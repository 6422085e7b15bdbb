import { describe, expect, it } from 'vitest';
import { dropColumn, freeCells, placeGroup, rowsSpanned, type GridCard } from './gridPlacement';

const card = (id: string, extra: Partial<GridCard> = {}): GridCard => ({ id, width: 3, height: 160, ...extra });
const at = (cards: GridCard[]) => {
  const { cells, lastRow } = placeGroup(cards);
  return { cells: Object.fromEntries([...cells].map(([id, p]) => [id, [p.row, p.col, p.width, p.rows]])), lastRow };
};

describe('grid placement', () => {
  it.each<[string, GridCard[], Record<string, number[]>, number]>([
    ['empty group', [], {}, 0],
    [
      'two default cards fill one row pair, a width-4 card does not fit beside them',
      [card('a'), card('b'), card('c', { width: 4 })],
      { a: [1, 1, 3, 2], b: [1, 4, 3, 2], c: [3, 1, 4, 2] },
      4,
    ],
    [
      'three default cards share the first two rows',
      [card('a'), card('b'), card('c')],
      { a: [1, 1, 3, 2], b: [1, 4, 3, 2], c: [1, 7, 3, 2] },
      2,
    ],
    [
      'placed cards go first; others flow around them',
      [card('a'), card('p', { gridRow: 1, gridCol: 1 })],
      { p: [1, 1, 3, 2], a: [1, 4, 3, 2] },
      2,
    ],
    [
      'a short auto card fills a hole left under a placed one',
      [card('p', { gridRow: 2, gridCol: 1, width: 9 }), card('s', { height: 80, width: 9 })],
      { p: [2, 1, 9, 2], s: [1, 1, 9, 1] },
      3,
    ],
    [
      'overlapping placed cards are left overlapping',
      [card('p', { gridRow: 1, gridCol: 1 }), card('q', { gridRow: 1, gridCol: 2 })],
      { p: [1, 1, 3, 2], q: [1, 2, 3, 2] },
      2,
    ],
    [
      'a placed card past the right edge marks only columns up to 9',
      [card('p', { gridRow: 1, gridCol: 8, width: 3 }), card('a', { width: 7 })],
      { p: [1, 8, 3, 2], a: [1, 1, 7, 2] },
      2,
    ],
    [
      'height 81 spans two rows, 80 one',
      [card('a', { height: 81 }), card('b', { height: 80 })],
      { a: [1, 1, 3, 2], b: [1, 4, 3, 1] },
      2,
    ],
    ['a stored width above 9 is drawn full width', [card('w', { width: 12 })], { w: [1, 1, 9, 2] }, 2],
    ['a missing width is the default 3', [card('z', { width: 0 })], { z: [1, 1, 3, 2] }, 2],
  ])('%s', (_name, cards, expected, lastRow) => {
    expect(at(cards)).toEqual({ cells: expected, lastRow });
  });

  it.each([
    [0, 1],
    [80, 1],
    [81, 2],
    [160, 2],
    [161, 3],
  ])('height %i spans %i rows', (height, rows) => expect(rowsSpanned(height)).toBe(rows));

  it.each([
    ['colSpan 9 on column 5 lands on 1', 5, 9, 1],
    ['width 3 on column 8 moves to 7', 8, 3, 7],
    ['width 3 on column 2 stays', 2, 3, 2],
    ['never below 1', 0, 3, 1],
  ])('drop column: %s', (_n, col, width, expected) => expect(dropColumn(col, width)).toBe(expected));

  it('offers every free cell up to one row below the last', () => {
    const cells = freeCells(placeGroup([card('a', { width: 9, height: 80 })]));
    expect(cells).toEqual(Array.from({ length: 9 }, (_, i) => ({ row: 2, col: i + 1 })));
  });
});
