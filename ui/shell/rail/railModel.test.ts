import { describe, expect, it } from 'vitest';
import type { RailServer } from '../slots';
import { badgeText, moveId, orderServers, shortcutPreview } from './railModel';

const server = (id: string): RailServer => ({ id, name: id, iconUrl: null, memberCount: 1, unreadCount: 0 });
const ids = (list: RailServer[]) => list.map((s) => s.id);

describe('rail servers', () => {
  it.each<[string, string[], string[], string[]]>([
    ['no order keeps the list order', ['a', 'b', 'c'], [], ['a', 'b', 'c']],
    ['listed first in the stored order', ['a', 'b', 'c'], ['c', 'a'], ['c', 'a', 'b']],
    ['a server the user left is skipped', ['a', 'b'], ['gone', 'b', 'a'], ['b', 'a']],
    ['a new server comes after the ordered ones', ['a', 'new', 'b'], ['b', 'a'], ['b', 'a', 'new']],
    ['duplicate ids in the order count once', ['a', 'b'], ['b', 'b', 'a'], ['b', 'a']],
  ])('%s', (_name, list, order, expected) => {
    expect(ids(orderServers(list.map(server), order))).toEqual(expected);
  });

  it.each<[number, number, string[]]>([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 1, ['a', 'b', 'c']],
    [0, 9, ['b', 'c', 'a']],
  ])('moves index %i to %i', (from, to, expected) => {
    expect(moveId(['a', 'b', 'c'], from, to)).toEqual(expected);
  });

  it.each<[number, string]>([
    [1, '1'],
    [99, '99'],
    [100, '99+'],
  ])('badge for %i reads %s', (n, text) => expect(badgeText(n)).toBe(text));

  it.each<[string | null, string]>([
    [null, '...'],
    ['', '...'],
    ['selam', 'selam'],
    ['tam on harf', 'tam on har…'],
    ['1234567890', '1234567890'],
    ['😀😀😀😀😀😀😀😀😀😀😀', '😀😀😀😀😀😀😀😀😀😀…'],
  ])('shortcut preview of %j is %j', (text, expected) => expect(shortcutPreview(text)).toBe(expected));
});
