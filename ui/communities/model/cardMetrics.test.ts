import { describe, expect, it } from 'vitest';
import {
  boardCardHeight,
  cardHeight,
  cardMessageLines,
  isOneLineCard,
  resizeTo,
  resizedFields,
  unreadBadge,
} from './cardMetrics';
import { channel } from './testRecords';

describe('card metrics', () => {
  it.each([
    ['no post', null, 160],
    ['a poll of 2 options', { type: 'POLL', content: '["a","b"]' }, 210],
    ['a poll of 1 option stays at 200', { type: 'POLL', content: '["a"]' }, 200],
    ['an unreadable poll', { type: 'POLL', content: '{' }, 240],
    ['a checklist of 3 items', { type: 'CHECKLIST', content: '[1,2,3]' }, 220],
    ['a checklist of 6 items counts 4 and the more line', { type: 'CHECKLIST', content: '[1,2,3,4,5,6]' }, 258],
    ['an unreadable checklist', { type: 'CHECKLIST', content: 'x' }, 240],
    ['an image', { type: 'IMAGE' }, 280],
    ['a link', { type: 'LINK' }, 200],
    ['something else', { type: 'WHATEVER' }, 200],
  ])('board card height: %s', (_n, post, height) => expect(boardCardHeight(post)).toBe(height));

  it.each([
    ['a stored height wins', channel('a', { type: 'BOARD', minHeight: 90 }), 90],
    ['a text card defaults to 160', channel('a'), 160],
    ['a board card without a post', channel('a', { type: 'BOARD' }), 160],
  ])('card height: %s', (_n, c, h) => expect(cardHeight(c)).toBe(h));

  it.each([
    [null, 5],
    [160, 3],
    [100, 2],
    [240, 7],
  ])('a card %s px tall shows %i lines', (height, lines) => expect(cardMessageLines(height)).toBe(lines));

  it.each([
    ['a low text card', channel('a', { minHeight: 60 }), true],
    ['a low voice card', channel('a', { type: 'VOICE', minHeight: 60 }), false],
    ['a card of 80 px', channel('a', { minHeight: 80 }), false],
    ['a card without a height', channel('a'), false],
  ])('one line: %s', (_n, c, expected) => expect(isOneLineCard(c)).toBe(expected));

  it.each([
    ['one grid cell', 80, 90, { rows: 1, cols: 1 }],
    ['two rows, three columns', 176, 3 * 90 + 2 * 16, { rows: 2, cols: 3 }],
    ['clamped to 6 rows and 9 columns', 2000, 5000, { rows: 6, cols: 9 }],
    ['never below one', 0, 0, { rows: 1, cols: 1 }],
  ])('resize: %s', (_n, h, w, expected) => expect(resizeTo(h, w, 9 * 90 + 8 * 16)).toEqual(expected));

  it('stores the released size as columns and rows of 80 px', () => {
    expect(resizedFields({ rows: 3, cols: 4 })).toEqual({ colSpan: 4, minHeight: 240 });
  });

  it.each([
    [5, '5'],
    [99, '99'],
    [100, '99+'],
  ])('badge %i reads %s', (n, text) => expect(unreadBadge(n)).toBe(text));
});
