import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Friendship } from '@kavrim/contract';
import type { FriendUser, PendingRequest } from '../types';
import { relationOf, useFriendStore } from './FriendStore';
import { friendEventHandlers } from './friendEvents';
import { loadFriendLists } from './friendLoader';

const user = (id: string, status: FriendUser['status'] = 'OFFLINE'): FriendUser => ({
  id,
  username: `user_${id}`,
  displayName: null,
  avatarUrl: null,
  status,
  customStatus: null,
  currentActivity: null,
  currentActivityDetails: null,
  activeAvatarDecoration: null,
  activeNameColor: null,
  activeNamePlate: null,
  activeProfileEffect: null,
  activeProfileBanner: null,
  activeChatBubble: null,
});
const request = (id: string, requesterId: string, addresseeId: string): PendingRequest => ({
  id,
  requesterId,
  addresseeId,
  status: 'PENDING',
  createdAt: '2026-01-01T00:00:00.000Z',
});
const entry = (u: FriendUser): Friendship => ({ id: `f-${u.id}`, friendId: u.id, friend: u, createdAt: '' });
const state = () => useFriendStore.getState();
const ids = (list: { id: string }[]) => list.map((x) => x.id);

beforeEach(() => state().reset());

describe('FriendStore invariants', () => {
  it('holds a friend once, appended in arrival order', () => {
    state().addFriend(user('a'));
    state().addFriend(user('b'));
    state().addFriend(user('a', 'ONLINE'));
    expect(ids(state().friends)).toEqual(['a', 'b']);
  });

  it('holds a request once, the newest first', () => {
    state().addPendingRequest(request('r1', 'x', 'me'));
    state().addPendingRequest(request('r2', 'y', 'me'));
    state().addPendingRequest(request('r1', 'x', 'me'));
    expect(ids(state().pendingRequests)).toEqual(['r2', 'r1']);
  });

  it('removing an online friend takes them out of both lists', () => {
    state().setFriends([user('a', 'ONLINE'), user('b')]);
    state().setOnlineFriends([user('a', 'ONLINE')]);
    state().removeFriend('a');
    expect([ids(state().friends), ids(state().onlineFriends)]).toEqual([['b'], []]);
  });

  it.each<[string, () => void, string[], string]>([
    [
      'a status other than offline puts a friend online once',
      () => {
        state().updateFriendStatus('a', 'IDLE');
        state().updateFriendStatus('a', 'IN_GAME');
      },
      ['a'],
      'IN_GAME',
    ],
    [
      'offline takes them out',
      () => {
        state().updateFriendStatus('a', 'ONLINE');
        state().updateFriendStatus('a', 'OFFLINE');
      },
      [],
      'OFFLINE',
    ],
    ['a stranger never enters the online list', () => state().updateFriendStatus('zz', 'ONLINE'), [], 'OFFLINE'],
  ])('%s', (_name, act, online, status) => {
    state().setFriends([user('a')]);
    act();
    expect(ids(state().onlineFriends)).toEqual(online);
    expect(state().friends[0]?.status).toBe(status);
  });

  it('tells the relation to a user from friends and requests', () => {
    state().setFriends([user('f')]);
    state().setPendingRequests([request('r1', 'me', 'out'), request('r2', 'in', 'me')]);
    expect(['f', 'out', 'in', 'none'].map((id) => relationOf(state(), id))).toEqual([
      'friend',
      'outgoingRequest',
      'incomingRequest',
      'none',
    ]);
  });
});

describe('friend events', () => {
  it('a second "friend:request_received" with the same id adds nothing', () => {
    const payload = { id: 'r1', requesterId: 'x', addresseeId: 'me', requester: { ...user('x') } };
    friendEventHandlers['friend:request_received'](payload);
    friendEventHandlers['friend:request_received'](payload);
    expect(state().pendingRequests).toEqual([
      expect.objectContaining({ id: 'r1', status: 'PENDING', createdAt: expect.any(String) }),
    ]);
  });

  it('"friend:request_accepted" adds once, puts an online friend online and closes the request', () => {
    state().addPendingRequest(request('r1', 'me', 'b'));
    friendEventHandlers['friend:request_accepted']({ friend: { ...user('b', 'ONLINE') } });
    friendEventHandlers['friend:request_accepted']({ friend: { ...user('b', 'ONLINE') } });
    expect([ids(state().friends), ids(state().onlineFriends), state().pendingRequests]).toEqual([['b'], ['b'], []]);
  });

  it('"friend:removed" removes from both lists', () => {
    state().setFriends([user('b', 'ONLINE')]);
    state().setOnlineFriends([user('b', 'ONLINE')]);
    friendEventHandlers['friend:removed']({ userId: 'b' });
    expect([state().friends, state().onlineFriends]).toEqual([[], []]);
  });

  it.each([
    ['friend:request_received', { requesterId: 'x' }],
    ['friend:request_received', null],
    ['friend:request_accepted', { friend: { username: 'no id' } }],
    ['friend:request_accepted', {}],
    ['friend:removed', { userId: 5 }],
  ] as const)('drops a malformed "%s" payload', (event, payload) => {
    (friendEventHandlers[event] as (p: unknown) => void)(payload);
    expect([state().friends, state().pendingRequests]).toEqual([[], []]);
  });
});

describe('loading the lists', () => {
  it('fetches both lists at once and replaces the store only when both answered', async () => {
    const started: string[] = [];
    const api = {
      getFriends: vi.fn(async () => {
        started.push('all');
        return [entry(user('a', 'ONLINE')), entry(user('b'))];
      }),
      getOnlineFriends: vi.fn(async () => {
        started.push('online');
        return [entry(user('a', 'ONLINE'))];
      }),
      getPendingRequests: vi.fn(async () => [request('r1', 'c', 'me')]),
    };
    await loadFriendLists(api);
    expect(started.sort()).toEqual(['all', 'online']);
    expect([ids(state().friends), ids(state().onlineFriends), ids(state().pendingRequests)]).toEqual([
      ['a', 'b'],
      ['a'],
      ['r1'],
    ]);
    await loadFriendLists(api);
    expect(api.getFriends).toHaveBeenCalledTimes(1);
  });

  it('leaves both lists as they were when one call fails', async () => {
    await loadFriendLists({
      getFriends: async () => [entry(user('a'))],
      getOnlineFriends: async () => Promise.reject(new Error('offline')),
      getPendingRequests: async () => [],
    });
    expect([state().friends, state().onlineFriends]).toEqual([[], []]);
  });
});
