import { describe, expect, it } from 'vitest';
import { placeGroup } from './gridPlacement';
import { applyDrop, applyPlacements, categorySwap, layoutRequest } from './layoutEdit';
import { category, channel } from './testRecords';

const chans = [
  channel('a', { position: 0 }),
  channel('b', { position: 1, categoryId: 'c1', gridRow: 3, gridCol: 4 }),
  channel('c', { position: 2, colSpan: 9 }),
];
const placements = new Map([
  ['a', { row: 1, col: 1, width: 3, rows: 2 }],
  ['b', { row: 3, col: 4, width: 3, rows: 2 }],
  ['c', { row: 5, col: 1, width: 9, rows: 2 }],
]);
const pick = (list: ReturnType<typeof applyDrop>, id: string) => {
  const c = list.find((x) => x.id === id)!;
  return { gridRow: c.gridRow, gridCol: c.gridCol, categoryId: c.categoryId ?? null };
};

describe('layout editing', () => {
  it.each([
    [
      'a free cell of its own group',
      'a',
      { kind: 'cell', row: 2, col: 5, categoryId: null },
      { gridRow: 2, gridCol: 5, categoryId: null },
    ],
    [
      'a free cell of another category takes that category',
      'a',
      { kind: 'cell', row: 1, col: 7, categoryId: 'c1' },
      { gridRow: 1, gridCol: 7, categoryId: 'c1' },
    ],
    [
      'a cell of the uncategorised group keeps the category',
      'b',
      { kind: 'cell', row: 2, col: 2, categoryId: null },
      { gridRow: 2, gridCol: 2, categoryId: 'c1' },
    ],
    [
      'a width-9 card dropped on column 5 lands on column 1',
      'c',
      { kind: 'cell', row: 4, col: 5, categoryId: null },
      { gridRow: 4, gridCol: 1, categoryId: null },
    ],
    [
      'onto itself changes nothing',
      'a',
      { kind: 'card', channelId: 'a' },
      { gridRow: null, gridCol: null, categoryId: null },
    ],
    ['onto nothing changes nothing', 'a', { kind: 'none' }, { gridRow: null, gridCol: null, categoryId: null }],
  ] as const)('drop onto %s', (_n, id, target, expected) => {
    expect(pick(applyDrop(chans, placements, id, target), id)).toEqual(expected);
  });

  it('swaps places and categories with the card dropped onto', () => {
    const next = applyDrop(chans, placements, 'a', { kind: 'card', channelId: 'b' });
    expect(pick(next, 'a')).toEqual({ gridRow: 3, gridCol: 4, categoryId: 'c1' });
    expect(pick(next, 'b')).toEqual({ gridRow: 1, gridCol: 1, categoryId: null });
  });

  it('sends every channel with nulls for missing values', () => {
    expect(layoutRequest([chans[0]!, chans[1]!])).toEqual([
      { id: 'a', position: 0, categoryId: null, gridRow: null, gridCol: null, colSpan: null, minHeight: null },
      { id: 'b', position: 1, categoryId: 'c1', gridRow: 3, gridCol: 4, colSpan: null, minHeight: null },
    ]);
  });

  it('applies only the fields an update carries; categoryId null uncategorises', () => {
    const next = applyPlacements(chans, [
      { id: 'b', position: 7, categoryId: null },
      { id: 'a', position: 4, gridRow: 2, colSpan: 6 },
    ]);
    expect(next.find((c) => c.id === 'b')).toMatchObject({ position: 7, categoryId: null, gridRow: 3, gridCol: 4 });
    expect(next.find((c) => c.id === 'a')).toMatchObject({ position: 4, gridRow: 2, colSpan: 6 });
    expect(next.find((c) => c.id === 'c')).toBe(chans[2]);
  });

  it('places a swapped pair where the grid then draws them', () => {
    const next = applyDrop(chans, placements, 'a', { kind: 'card', channelId: 'b' });
    const general = placeGroup(
      next.filter((c) => !c.categoryId).map((c) => ({ ...c, width: c.colSpan ?? 3, height: 160 })),
    );
    expect(general.cells.get('b')).toMatchObject({ row: 1, col: 1 });
  });

  describe('category moves', () => {
    const shown = [null, category('x', 1), category('y', 4)];
    it.each([
      [
        'down exchanges positions with the next category',
        'x',
        'down',
        [
          { id: 'x', position: 4 },
          { id: 'y', position: 1 },
        ],
      ],
      [
        'up exchanges with the previous category',
        'y',
        'up',
        [
          { id: 'y', position: 1 },
          { id: 'x', position: 4 },
        ],
      ],
      ['up next to the uncategorised group does nothing', 'x', 'up', null],
      ['down from the last group does nothing', 'y', 'down', null],
    ] as const)('%s', (_n, id, dir, expected) => expect(categorySwap(shown, id, dir)).toEqual(expected));
  });
});
