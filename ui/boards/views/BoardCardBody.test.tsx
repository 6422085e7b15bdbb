import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BoardPost } from '@kavrim/contract';
import type { Channel } from '../../communities';
import { initI18n } from '../../core/i18n';
import { useBoardStore } from '../store/BoardStore';
import { boardEventHandlers } from '../store/boardEvents';

vi.mock('../api/boardApi', () => ({
  boardApi: { list: vi.fn(async () => []), vote: vi.fn(), check: vi.fn() },
}));
const { boardApi } = await import('../api/boardApi');
const { BoardCardBody } = await import('./BoardCardBody');

const channel = { id: 'b1', serverId: 's1', name: 'plans', type: 'BOARD' } as Channel;
const post = (id: string, fields: Partial<BoardPost>): BoardPost => ({
  id,
  channelId: 'b1',
  type: 'TEXT',
  title: null,
  content: '',
  color: null,
  userId: 'u1',
  user: { id: 'u1', username: 'ayla' } as BoardPost['user'],
  createdAt: '2026-03-01T12:00:00.000Z',
  updatedAt: null,
  _voteCount: {},
  _myVote: null,
  ...fields,
});
const show = (...posts: BoardPost[]) => {
  useBoardStore.getState().setPosts('b1', posts);
  return render(<BoardCardBody channel={channel} />);
};
const texts = (testId: string) => screen.queryAllByTestId(testId).map((e) => e.textContent);

afterEach(cleanup);
beforeEach(() => {
  initI18n('tr');
  useBoardStore.getState().reset();
});

describe('board card', () => {
  it('shows a poll with votes 3, 1, 0 as 75 %, 25 %, 0 % and 4 oy, the own vote outlined', () => {
    show(post('p', { type: 'POLL', content: '["A","B","C"]', _voteCount: { 0: 3, 1: 1, 2: 0 }, _myVote: 1 }));
    expect(texts('poll-option')).toEqual(['A75%', 'B25%', 'C0%']);
    expect(screen.getByTestId('poll-total').textContent).toBe('4 oy');
    expect(screen.getAllByTestId('poll-option').map((e) => e.classList.contains('mine'))).toEqual([false, true, false]);
  });

  it('shows a checklist of 6 with 2 ticked as 2/6, four items and +2 daha', () => {
    const items = [1, 2, 3, 4, 5, 6].map((n) => ({ text: `item ${n}`, checked: n === 1 || n === 5 }));
    const { container } = show(post('p', { type: 'CHECKLIST', content: JSON.stringify(items) }));
    expect(screen.getByText('2/6')).toBeTruthy();
    expect(container.querySelectorAll('input[type=checkbox]')).toHaveLength(4);
    expect(screen.getByText('+2 daha')).toBeTruthy();
  });

  it('keeps showing the first post when a second arrives by event', () => {
    show(post('first', { content: 'first words' }));
    act(() =>
      boardEventHandlers['board:post_created']({ channelId: 'b1', post: post('second', { content: 'later' }) }),
    );
    expect(screen.getByText('first words')).toBeTruthy();
    expect(screen.queryByText('later')).toBeNull();
  });

  it.each<[string, Partial<BoardPost>, string]>([
    ['a poll that is not a list', { type: 'POLL', content: 'oops' }, '0 oy'],
    ['a checklist that is not a list', { type: 'CHECKLIST', content: '{' }, '{'],
    ['a link that is not a URL', { type: 'LINK', content: 'just words' }, 'just words'],
  ])('draws %s without blanking the card', (_, fields, shown) => {
    show(post('p', { title: 'Kept', ...fields }));
    expect(screen.getByText('Kept')).toBeTruthy();
    expect(screen.getByText(shown)).toBeTruthy();
    expect(screen.getByText(/ayla ·/)).toBeTruthy();
  });

  it('votes with a click and shows the answer', async () => {
    const before = post('p', { type: 'POLL', content: '["A","B"]', _voteCount: { 0: 0, 1: 0 } });
    vi.mocked(boardApi.vote).mockResolvedValueOnce({ ...before, _voteCount: { 0: 0, 1: 1 }, _myVote: 1 });
    show(before);
    await act(async () => fireEvent.click(screen.getAllByTestId('poll-option')[1]!));
    expect(boardApi.vote).toHaveBeenCalledWith('s1', 'b1', 'p', { optionIdx: 1 });
    expect(texts('poll-option')).toEqual(['A0%', 'B100%']);
    expect(screen.getByTestId('poll-total').textContent).toBe('1 oy');
  });
});
