import { describe, expect, it } from 'vitest';
import { checklistItems, checklistSummary, imageUrls, linkLabel, pollBars, pollOptions } from './postContent';

describe('poll bars', () => {
  it.each([
    ['votes 3, 1, 0', { '0': 3, '1': 1, '2': 0 }, 1, [75, 25, 0], 4, [false, true, false]],
    ['no votes', {}, null, [0, 0, 0], 0, [false, false, false]],
    ['thirds round', { '0': 1, '1': 1, '2': 1 }, 0, [33, 33, 33], 3, [true, false, false]],
  ] as const)('%s', (_, voteCount, myVote, percents, total, mine) => {
    const { bars, total: sum } = pollBars({ content: '["A","B","C"]', _voteCount: voteCount, _myVote: myVote });
    expect(bars.map((b) => b.percent)).toEqual(percents);
    expect(bars.map((b) => b.mine)).toEqual(mine);
    expect(sum).toBe(total);
  });

  it('shows no options, never a crash, for content that is not a list', () => {
    expect(pollOptions('not json')).toBeNull();
    expect(pollBars({ content: '{"a":1}', _voteCount: {} })).toEqual({ bars: [], total: 0 });
  });
});

describe('content readers', () => {
  it.each([
    ['a JSON list', '["a.png","b.png"]', ['a.png', 'b.png']],
    ['a plain address', 'media/uploads/a.png', ['media/uploads/a.png']],
    ['a JSON string', '"a.png"', ['a.png']],
    ['a list with junk', '["a.png",3,""]', ['a.png']],
  ])('images from %s', (_, content, urls) => {
    expect(imageUrls(content)).toEqual(urls);
  });

  it('summarises a checklist of 6 with 2 ticked as 2/6, four shown and 2 more', () => {
    const items = checklistItems(
      JSON.stringify([1, 2, 3, 4, 5, 6].map((n) => ({ text: `i${n}`, checked: n === 2 || n === 6 }))),
    )!;
    const summary = checklistSummary(items);
    expect(summary).toMatchObject({ done: 2, total: 6, more: 2 });
    expect(summary.shown.map((i) => i.text)).toEqual(['i1', 'i2', 'i3', 'i4']);
    expect(checklistItems('nope')).toBeNull();
  });

  it.each([
    ['https://kavrim.example/path?q=1', 'kavrim.example'],
    ['not a url', 'not a url'],
  ])('labels the link %s as %s', (content, label) => {
    expect(linkLabel(content)).toBe(label);
  });
});
