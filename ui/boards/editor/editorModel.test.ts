import { describe, expect, it } from 'vitest';
import type { BoardPost } from '@kavrim/contract';
import { draftOf, editorFromPost, emptyEditor, keepFirstImages, uploadImages } from './editorModel';

const post = (fields: Partial<BoardPost>): BoardPost => ({
  id: 'p1',
  channelId: 'c1',
  type: 'TEXT',
  title: null,
  content: '',
  color: null,
  userId: 'u1',
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: null,
  _voteCount: {},
  ...fields,
});

describe('a save', () => {
  it.each([
    ['poll options without the empty one', { type: 'POLL', options: ['A', ' ', 'B'] }, { content: '["A","B"]' }],
    ['poll with one option', { type: 'POLL', options: ['A', ''] }, 'board.needTwoOptions'],
    ['checklist trimmed', { type: 'CHECKLIST', items: [' x ', ''] }, { content: '[{"text":"x","checked":false}]' }],
    ['empty checklist', { type: 'CHECKLIST', items: ['  '] }, 'board.needOneItem'],
    ['title trimmed, text as typed', { title: '  Hi ', content: ' body ' }, { title: 'Hi', content: ' body ' }],
    ['empty title and text left out', { title: '   ' }, {}],
    ['sticky with its colour', { type: 'STICKY', content: 'n', color: '#60A5FA' }, { content: 'n', color: '#60A5FA' }],
    [
      'no colour on a link',
      { type: 'LINK', content: 'https://x.example', color: '#60A5FA' },
      { content: 'https://x.example' },
    ],
  ] as const)('%s', (_, change, expected) => {
    const draft = draftOf({
      ...emptyEditor(),
      ...change,
      options: [...(('options' in change && change.options) || ['', ''])],
      items: [...(('items' in change && change.items) || [''])],
    });
    if (typeof expected === 'string') expect(draft).toEqual({ ok: false, messageKey: expected });
    else expect(draft).toEqual({ ok: true, fields: expected });
  });

  it('keeps the ticks of unchanged checklist items when an existing list is saved', () => {
    const previous = post({ type: 'CHECKLIST', content: '[{"text":"a","checked":true},{"text":"b","checked":false}]' });
    const draft = draftOf({ ...editorFromPost(previous), items: ['a', 'b', 'c'] }, previous);
    expect(draft).toEqual({
      ok: true,
      fields: {
        content: JSON.stringify([
          { text: 'a', checked: true },
          { text: 'b', checked: false },
          { text: 'c', checked: false },
        ]),
      },
    });
  });
});

describe('opening an existing post', () => {
  it.each([
    ['poll', post({ type: 'POLL', content: '["A","B","C"]' }), { options: ['A', 'B', 'C'] }],
    ['unreadable poll', post({ type: 'POLL', content: 'oops' }), { options: ['', ''] }],
    ['unreadable checklist', post({ type: 'CHECKLIST', content: '{' }), { items: [''] }],
    [
      'sticky',
      post({ type: 'STICKY', content: 'n', color: '#F472B6', title: 'T' }),
      { content: 'n', color: '#F472B6', title: 'T' },
    ],
    ['images are not preloaded', post({ type: 'IMAGE', content: '["a.png"]' }), { content: '' }],
  ])('%s', (_, source, expected) => {
    expect(editorFromPost(source)).toMatchObject(expected);
  });
});

describe('images', () => {
  it('keeps 10 of 12 chosen', () => {
    expect(keepFirstImages([1, 2], [3, 4, 5, 6, 7, 8, 9, 10, 11, 12])).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  });

  it('uploads one after the other, keeps those that succeeded, and stops when none did', async () => {
    const files = ['a', 'bad', 'b'].map((n) => new Blob([n]));
    const lone = new Blob(['bad']);
    const names = new Map<Blob, string>([...files.map((f, i) => [f, ['a', 'bad', 'b'][i]!] as const), [lone, 'bad']]);
    const order: string[] = [];
    let running = 0;
    let overlapped = false;
    const upload = async (file: Blob) => {
      running += 1;
      overlapped ||= running > 1;
      const name = names.get(file)!;
      order.push(name);
      await Promise.resolve();
      running -= 1;
      if (name === 'bad') throw new Error('refused');
      return `media/uploads/${name}.png`;
    };
    expect(await uploadImages(files, upload)).toEqual({
      ok: true,
      content: '["media/uploads/a.png","media/uploads/b.png"]',
    });
    expect(order).toEqual(['a', 'bad', 'b']);
    expect(overlapped).toBe(false);
    expect(await uploadImages([lone], upload)).toEqual({ ok: false, messageKey: 'board.uploadFailed' });
    expect(await uploadImages([], upload)).toEqual({ ok: false, messageKey: 'board.needOneImage' });
  });
});
