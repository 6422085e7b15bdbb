import { describe, expect, it } from 'vitest';
import { cameraColumns, stageOf } from './stage';

describe('room stage', () => {
  it.each([
    [0, 'participants'],
    [1, 'cameras'],
    [3, 'cameras'],
  ] as const)('%i cameras on → %s', (count, kind) => expect(stageOf(count)).toBe(kind));

  it.each([
    [1, 1],
    [2, 2],
    [4, 2],
    [5, 3],
    [9, 3],
  ])('%i cameras → %i columns', (count, columns) => expect(cameraColumns(count)).toBe(columns));
});
