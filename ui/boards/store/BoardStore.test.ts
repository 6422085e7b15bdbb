import { beforeEach, describe, expect, it } from 'vitest';
import type { BoardPost } from '@kavrim/contract';
import { useBoardStore } from './BoardStore';
import { boardEventHandlers } from './boardEvents';

const post = (id: string, fields: Partial<BoardPost> = {}): BoardPost => ({
  id,
  channelId: 'board',
  type: 'POLL',
  title: null,
  content: '["A","B"]',
  color: null,
  userId: 'u1',
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: null,
  _voteCount: { '0': 0, '1': 0 },
  _myVote: null,
  ...fields,
});
const posts = () => useBoardStore.getState().posts.board;

beforeEach(() => {
  useBoardStore.getState().reset();
  useBoardStore.getState().setPosts('board', [post('first')]);
});

describe('board events', () => {
  it('adds a created post once and keeps the first post first', () => {
    boardEventHandlers['board:post_created']({ channelId: 'board', post: post('second') });
    boardEventHandlers['board:post_created']({ channelId: 'board', post: post('second') });
    expect(posts()!.map((p) => p.id)).toEqual(['first', 'second']);
  });

  it('merges new vote counts and keeps the user’s own vote, which events do not carry', () => {
    useBoardStore.getState().updatePost('board', { id: 'first', _myVote: 1 });
    const { _myVote: _, ...shared } = post('first', { _voteCount: { '0': 2, '1': 1 } });
    boardEventHandlers['board:vote_updated']({ channelId: 'board', post: shared });
    expect(posts()![0]).toMatchObject({ _voteCount: { '0': 2, '1': 1 }, _myVote: 1 });
  });

  it('applies edits and deletions, and ignores boards that are not loaded', () => {
    boardEventHandlers['board:post_updated']({ channelId: 'board', post: post('first', { title: 'Pick one' }) });
    expect(posts()![0]!.title).toBe('Pick one');
    boardEventHandlers['board:post_updated']({ channelId: 'elsewhere', post: post('x') });
    boardEventHandlers['board:post_created']({ channelId: 'board', post: post('second') });
    boardEventHandlers['board:post_deleted']({ channelId: 'board', postId: 'first' });
    expect(posts()!.map((p) => p.id)).toEqual(['second']);
    expect(useBoardStore.getState().posts.elsewhere).toBeUndefined();
  });

  it.each([
    ['board:post_created', { channelId: 'board', post: { title: 'no id' } }],
    ['board:post_created', { channelId: '', post: post('x') }],
    ['board:post_updated', { channelId: 'board', post: null }],
    ['board:vote_updated', { channelId: 42, post: post('first', { _voteCount: { '0': 9 } }) }],
    ['board:post_deleted', { channelId: 'board' }],
  ] as const)('ignores a malformed %s', (event, payload) => {
    const before = useBoardStore.getState().posts;
    (boardEventHandlers[event] as (p: unknown) => void)(payload);
    expect(useBoardStore.getState().posts).toBe(before);
  });
});
