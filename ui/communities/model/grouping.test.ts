import { describe, expect, it } from 'vitest';
import { categoryIcon, groupChannels } from './grouping';
import { category, channel } from './testRecords';

const names = (groups: ReturnType<typeof groupChannels>) =>
  groups.map((g) => [g.category?.id ?? 'general', g.channels.map((c) => c.id)]);

describe('dashboard grouping', () => {
  const cats = [category('games', 2), category('music', 1), category('empty', 0)];
  const chans = [
    channel('b', { position: 2 }),
    channel('a', { position: 1 }),
    channel('g2', { categoryId: 'games', position: 5 }),
    channel('g1', { categoryId: 'games', position: 3 }),
    channel('m1', { categoryId: 'music', position: 0 }),
    channel('a', { position: 9, name: 'duplicate' }),
    channel('lost', { categoryId: 'gone', position: 3 }),
  ];

  it('puts uncategorised channels first, then categories by position, hiding empty ones', () => {
    expect(names(groupChannels(chans, cats))).toEqual([
      ['general', ['a', 'b', 'lost']],
      ['music', ['m1']],
      ['games', ['g1', 'g2']],
    ]);
  });

  it('keeps the first of repeated ids', () => {
    const general = groupChannels(chans, cats)[0]!;
    expect(general.channels.find((c) => c.id === 'a')?.name).toBe('a');
  });

  it.each([
    ['matches case-insensitively and drops empty groups', 'G1', [['games', ['g1']]]],
    ['keeps every group for an empty search', '  ', null],
    ['matches nothing', 'zzz', []],
  ])('search %s', (_n, search, expected) => {
    const groups = names(groupChannels(chans, cats, search));
    expect(groups).toEqual(expected ?? names(groupChannels(chans, cats)));
  });

  it('leaves the general group out when every channel has a category', () => {
    expect(names(groupChannels([channel('m1', { categoryId: 'music' })], cats))).toEqual([['music', ['m1']]]);
  });

  it.each([
    ['Oyun Odası', 'game'],
    ['PC Gaming', 'game'],
    ['Yazılım', 'code'],
    ['devops', 'code'],
    ['Müzik', 'music'],
    ['Sohbet', 'generic'],
  ])('category %s has the %s icon', (name, icon) => expect(categoryIcon(name)).toBe(icon));
});
