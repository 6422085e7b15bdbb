import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { MessagePage } from '../types';
import { createChannelMessages, type ChannelDeps } from './channelMessages';
import { useMessageStore } from './MessageStore';
import { ids, msg } from './testMessages';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (err: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(overrides: Partial<ChannelDeps['api']> = {}) {
  const calls: string[] = [];
  const api: ChannelDeps['api'] = {
    list: vi.fn(async () => ({ messages: [], nextCursor: null, hasMore: false }) as MessagePage),
    listAfter: vi.fn(async () => ({ messages: [], nextCursor: null, hasMore: false }) as MessagePage),
    send: vi.fn(),
    edit: vi.fn(),
    remove: vi.fn(async () => undefined),
    addReaction: vi.fn(async (id: string, emoji: string) => void calls.push(`POST ${id} ${emoji}`)),
    removeReaction: vi.fn(async (id: string, emoji: string) => void calls.push(`DELETE ${id} ${emoji}`)),
    pin: vi.fn(),
    unpin: vi.fn(),
    ...overrides,
  };
  const held = new Set<string>();
  const deps: ChannelDeps = {
    api,
    rooms: {
      join: (id) => void held.add(id),
      leave: (id) => void held.delete(id),
      held: () => [...held],
      rejoin: vi.fn(async () => undefined),
    },
    currentUserId: () => 'me',
    clearUnread: vi.fn(),
  };
  return { api, deps, calls, channel: createChannelMessages(deps), held };
}

beforeEach(() => useMessageStore.getState().reset());

describe('reactions', () => {
  beforeEach(() => {
    useMessageStore.getState().setMessages('c1', [msg(1, { reactions: { '🔥': ['other'] } })], null, false);
  });
  const reactions = () => useMessageStore.getState().messages.c1![0]!.reactions;

  it('shows the toggle at once and keeps it when the service accepts', async () => {
    const { channel, calls } = setup();
    const done = channel.toggleReaction('c1', 'm1', '🔥');
    expect(reactions()).toEqual({ '🔥': ['other', 'me'] });
    await done;
    expect(reactions()).toEqual({ '🔥': ['other', 'me'] });
    expect(calls).toEqual(['POST m1 🔥']);
  });

  it('puts the previous reactions back when the service refuses', async () => {
    const answer = deferred<void>();
    const { channel } = setup({ addReaction: () => answer.promise });
    const done = channel.toggleReaction('c1', 'm1', '👍');
    expect(reactions()).toEqual({ '🔥': ['other'], '👍': ['me'] });
    answer.reject(new Error('refused'));
    await done;
    expect(reactions()).toEqual({ '🔥': ['other'] });
  });

  it('two quick toggles end without the user, with one POST followed by one DELETE', async () => {
    const { channel, calls } = setup();
    const first = channel.toggleReaction('c1', 'm1', '😂');
    const second = channel.toggleReaction('c1', 'm1', '😂');
    await Promise.all([first, second]);
    expect(reactions()).toEqual({ '🔥': ['other'] });
    expect(calls).toEqual(['POST m1 😂', 'DELETE m1 😂']);
  });

  it('drops an emoji whose last reactor removes it', async () => {
    useMessageStore.getState().setMessages('c1', [msg(1, { reactions: { '🎮': ['me'] } })], null, false);
    const { channel } = setup();
    await channel.toggleReaction('c1', 'm1', '🎮');
    expect(reactions()).toEqual({});
  });
});

describe('opening channels and paging', () => {
  it('loads 50 newest once, oldest first, and catches up a channel that already holds messages', async () => {
    const { channel, api, held } = setup({
      list: vi.fn(async () => ({ messages: [msg(3), msg(2), msg(1)], nextCursor: 'cur', hasMore: true })),
    });
    await channel.open('c1');
    expect(api.list).toHaveBeenCalledWith('c1', 50);
    expect(ids(useMessageStore.getState().messages.c1!)).toEqual(['m1', 'm2', 'm3']);
    expect(held.has('c1')).toBe(true);
    await channel.open('c2');
    expect(held.has('c1')).toBe(false);
    await channel.open('c1');
    expect(api.list).toHaveBeenCalledTimes(2); // c1 once, c2 once
    expect(api.listAfter).toHaveBeenCalledWith('c1', 'm3', 100);
  });

  it('a channel with 5 prefetched messages is not loaded again and loads 50 older ones when asked', async () => {
    useMessageStore.getState().applyFirstPage(
      'c1',
      [1, 2, 3, 4, 5].map((n) => msg(n + 100)),
      'older',
      true,
    );
    const { channel, api } = setup({
      list: vi.fn(async () => ({
        messages: Array.from({ length: 50 }, (_, i) => msg(100 - i)),
        nextCursor: 'older2',
        hasMore: true,
      })),
    });
    await channel.open('c1');
    expect(api.list).not.toHaveBeenCalled();
    await channel.loadMore('c1');
    expect(api.list).toHaveBeenCalledWith('c1', 50, 'older');
    expect(useMessageStore.getState().messages.c1).toHaveLength(55);
    expect(useMessageStore.getState().cursors.c1).toBe('older2');
  });

  it('runs one list request at a time: a second loadMore is skipped, a catch-up waits its turn', async () => {
    useMessageStore.getState().applyFirstPage('c1', [msg(10)], 'older', true);
    const page = deferred<MessagePage>();
    const newest: MessagePage = { messages: [msg(10)], nextCursor: 'older', hasMore: true };
    const { channel, api } = setup({
      list: vi.fn((_c: string, _limit: number, cursor?: string | null) =>
        cursor ? page.promise : Promise.resolve(newest),
      ),
    });
    await channel.open('c1');
    const first = channel.loadMore('c1');
    void channel.loadMore('c1');
    const caughtUp = channel.catchUpAll();
    await Promise.resolve();
    expect(api.list).toHaveBeenCalledTimes(1);
    expect(api.listAfter).toHaveBeenCalledTimes(1); // the catch-up of open('c1'), before loadMore
    page.resolve({ messages: [msg(5)], nextCursor: null, hasMore: false });
    await first;
    await caughtUp;
    expect(api.listAfter).toHaveBeenCalledTimes(2);
    expect(api.list).toHaveBeenLastCalledWith('c1', 100); // the refresh, after the forward catch-up
    expect(ids(useMessageStore.getState().messages.c1!)).toEqual(['m5', 'm10']);
  });

  it('after a reconnection brings the edits and deletions made while the connection was down', async () => {
    useMessageStore.getState().applyFirstPage('c1', [msg(1), msg(2), msg(3)], null, false);
    const { channel } = setup({
      list: vi.fn(async () => ({
        messages: [msg(4), msg(3, { content: 'fixed' }), msg(1)],
        nextCursor: null,
        hasMore: false,
      })),
      listAfter: vi.fn(async () => ({ messages: [msg(4)], nextCursor: 'm4', hasMore: false })),
    });
    await channel.open('c1');
    await channel.catchUpAll();
    const list = useMessageStore.getState().messages.c1!;
    expect(ids(list)).toEqual(['m1', 'm3', 'm4']);
    expect(list[1]!.content).toBe('fixed');
  });

  it('keeps list, cursor and flag when loading older messages fails', async () => {
    useMessageStore.getState().applyFirstPage('c1', [msg(10)], 'older', true);
    const { channel } = setup({ list: vi.fn(async () => Promise.reject(new Error('down'))) });
    await channel.open('c1');
    await channel.loadMore('c1');
    const s = useMessageStore.getState();
    expect([ids(s.messages.c1!), s.cursors.c1, s.hasMore.c1]).toEqual([['m10'], 'older', true]);
  });
});

describe('sending', () => {
  it('shows a message once when its event arrives before the answer', async () => {
    const answer = deferred<ReturnType<typeof msg>>();
    const { channel } = setup({ send: vi.fn(() => answer.promise) });
    useMessageStore.getState().setMessages('c1', [msg(1)], null, false);
    const sent = channel.send('c1', '  hi  ');
    useMessageStore.getState().addMessage('c1', msg(2)); // the "message:new" copy
    answer.resolve(msg(2));
    await sent;
    expect(ids(useMessageStore.getState().messages.c1!)).toEqual(['m1', 'm2']);
  });

  it('sends nothing for blank text without attachments, and trims what it sends', async () => {
    const { channel, api } = setup({ send: vi.fn(async () => msg(9)) });
    await channel.send('c1', '   ');
    expect(api.send).not.toHaveBeenCalled();
    await channel.send('c1', '  hello ', undefined, 'm1');
    expect(api.send).toHaveBeenCalledWith('c1', { content: 'hello', replyToId: 'm1' });
  });
});
