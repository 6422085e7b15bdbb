import { describe, expect, it } from 'vitest';
import type { DmChannel, DmMember } from '@kavrim/contract';
import { headerTitleOf, listTitleOf, sortConversations, togglePick, unreadBadgeOf } from './conversations';
import { createDmRuntime } from '../runtime';
import { useDmStore } from '../store/DmStore';

const member = (userId: string, displayName: string | null = userId.toUpperCase()): DmMember => ({
  userId,
  username: `${userId}_name`,
  displayName,
  avatarUrl: null,
  activeAvatarDecoration: null,
  activeNameColor: null,
  activeNamePlate: null,
  activeChatBubble: null,
});
const channel = (id: string, ids: string[], times: Partial<DmChannel> = {}): DmChannel => ({
  id,
  members: ids.map((m) => member(m)),
  unreadCount: 0,
  createdAt: '2024-01-01T00:00:00.000Z',
  updatedAt: '2024-01-01T00:00:00.000Z',
  ...times,
});

describe('titles', () => {
  it.each([
    ['nobody else', ['a'], 'DM', 'DM'],
    ['one other', ['a', 'b'], 'B', 'B'],
    ['two others', ['a', 'b', 'c'], 'B, C', 'B, C'],
    ['four others', ['a', 'b', 'c', 'd', 'e'], 'B, C +2', 'B, C, D, E'],
  ])('%s', (_name, ids, list, header) => {
    expect(listTitleOf(channel('x', ids), 'a')).toBe(list);
    expect(headerTitleOf(channel('x', ids), 'a')).toBe(header);
  });

  it('falls back to the user name without a display name', () => {
    expect(listTitleOf({ members: [member('a'), member('b', null)] }, 'a')).toBe('b_name');
  });
});

describe('list order and badges', () => {
  it('sorts newest first by the last message, else updatedAt, else createdAt', () => {
    const sorted = sortConversations([
      channel('old', ['a', 'b'], { createdAt: '2024-01-01T00:00:00Z', updatedAt: '2024-01-01T00:00:00Z' }),
      channel('updated', ['a', 'c'], { updatedAt: '2024-03-01T00:00:00Z' }),
      channel('messaged', ['a', 'd'], {
        lastMessage: { createdAt: '2024-04-01T00:00:00Z' } as DmChannel['lastMessage'],
      }),
    ]);
    expect(sorted.map((c) => c.id)).toEqual(['messaged', 'updated', 'old']);
  });

  it.each([
    [undefined, null],
    [0, null],
    [1, '1'],
    [99, '99'],
    [100, '99+'],
  ])('badge of %s is %s', (count, badge) => {
    expect(unreadBadgeOf(count)).toBe(badge);
  });

  it('the group dialog keeps at most four picks', () => {
    let picked: string[] = [];
    for (const id of ['b', 'c', 'd', 'e', 'f']) picked = togglePick(picked, id);
    expect(picked).toEqual(['b', 'c', 'd', 'e']);
    expect(togglePick(picked, 'c')).toEqual(['b', 'd', 'e']);
  });
});

describe('unread rules of the runtime', () => {
  const message = (id: string, userId: string) => ({
    id,
    userId,
    content: id,
    createdAt: `2024-05-01T00:00:0${id.length}Z`,
  });
  const setup = () => {
    useDmStore.getState().reset();
    const calls: string[] = [];
    const runtime = createDmRuntime({
      api: {
        list: () => Promise.resolve([{ ...channel('d1', ['me', 'b']), unreadCount: 3 }]),
        markRead: (id) => (calls.push(`read ${id}`), Promise.resolve()),
        messages: () => Promise.resolve({ messages: [], nextCursor: null, hasMore: false }),
        messagesAfter: () => Promise.resolve({ messages: [], nextCursor: null, hasMore: false }),
        send: (id, content) => (calls.push(`send ${id} ${content}`), Promise.resolve(message('m9', 'me') as never)),
        open: (userId) => Promise.resolve(channel('d9', ['me', userId])),
      },
      gateway: {
        joinDmChannel: (id) => calls.push(`join ${id}`),
        leaveDmChannel: (id) => calls.push(`leave ${id}`),
        emit: () => undefined,
      },
      store: useDmStore,
      userId: () => 'me',
      setChatTarget: () => undefined,
    });
    return { runtime, calls };
  };

  it('a conversation never opened counts what arrives; opening it clears the badge with one mark-read', async () => {
    const { runtime, calls } = setup();
    await runtime.loadList();
    expect(useDmStore.getState().dmUnreadCounts).toEqual({ d1: 3 });
    runtime.events['dm:new']({ dmChannelId: 'd1', message: message('m1', 'b') });
    runtime.events['dm:new']({ dmChannelId: 'd1', message: message('m1', 'b') });
    expect(useDmStore.getState().dmUnreadCounts).toEqual({ d1: 4 });
    runtime.open('d1');
    expect(useDmStore.getState().dmUnreadCounts).toEqual({});
    expect(calls).toEqual(['read d1', 'join d1']);
  });

  it('a message for the open conversation is added and counts nothing; own messages never count', () => {
    const { runtime } = setup();
    runtime.open('d1');
    runtime.events['dm:new']({ dmChannelId: 'd1', message: message('m1', 'b') });
    runtime.events['dm:new']({ dmChannelId: 'd2', message: message('m2', 'me') });
    expect(useDmStore.getState().dmUnreadCounts).toEqual({});
    expect(useDmStore.getState().dmMessages.d1?.map((m) => m.id)).toEqual(['m1']);
  });

  it('"Send Message" opens the conversation with that user, listed once, and sends the given text', async () => {
    const { runtime, calls } = setup();
    await runtime.messageUser('c', 'join us');
    await runtime.messageUser('c');
    const s = useDmStore.getState();
    expect(s.activeDmChannelId).toBe('d9');
    expect(s.dmChannels.filter((c) => c.id === 'd9')).toHaveLength(1);
    expect(calls).toEqual(['read d9', 'join d9', 'send d9 join us']);
  });

  it('ignores malformed events', () => {
    const { runtime } = setup();
    runtime.events['dm:new']({} as never);
    runtime.events['dm:member_added']({ dmChannelId: 'd1' } as never);
    expect(useDmStore.getState().dmMessages).toEqual({});
  });
});
