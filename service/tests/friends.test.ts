import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { FriendRequest, Friendship, ServerEventName, ServerEventPayload } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call, userApi } from './support/http.js';
import { type ClientSocket, connected as connectedSocket, joinChannel } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { isBlockedBetween, friendIdsOf } from '../src/friends/relations.js';

let svc: TestService;
const open: ClientSocket[] = [];

beforeAll(async () => {
  svc = await startTestService();
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

const { api, ok } = userApi(() => svc.url);
const connected = (user: CreatedUser): Promise<ClientSocket> => connectedSocket(svc.url, user, open);
const newUser = (): Promise<CreatedUser> => createUser(svc.url);
const pair = async (): Promise<[CreatedUser, CreatedUser]> => Promise.all([newUser(), newUser()]);
const trio = async (): Promise<[CreatedUser, CreatedUser, CreatedUser]> =>
  Promise.all([newUser(), newUser(), newUser()]);

const ask = (from: CreatedUser, to: CreatedUser): Promise<FriendRequest> =>
  ok(from, 'POST', '/friends/request', { username: to.user.username });

async function befriend(a: CreatedUser, b: CreatedUser): Promise<void> {
  const request = await ask(a, b);
  await ok(b, 'POST', `/friends/accept/${request.id}`);
}

const friendIds = async (user: CreatedUser): Promise<string[]> =>
  (await ok<Friendship[]>(user, 'GET', '/friends')).map((f) => f.friendId);

/** Collects the payloads of one pushed event on a socket. */
function record<E extends ServerEventName>(socket: ClientSocket, event: E): ServerEventPayload<E>[] {
  const seen: ServerEventPayload<E>[] = [];
  (socket.on as (ev: string, fn: (payload: ServerEventPayload<E>) => void) => void)(event, (p) => seen.push(p));
  return seen;
}

/** Waits until events in flight have arrived: a round trip on every socket after the emit. */
async function settle(...sockets: ClientSocket[]): Promise<void> {
  await Promise.all(sockets.map((s) => joinChannel(s, 'settle')));
}

describe('sending a friend request', () => {
  type Arrange = (a: CreatedUser, b: CreatedUser) => Promise<unknown>;
  const nothing: Arrange = async () => undefined;
  it.each<[string, Arrange, (a: CreatedUser, b: CreatedUser) => unknown, number, string | null]>([
    ['by user name', nothing, (_a, b) => ({ username: b.user.username }), 200, null],
    ['by user name in other letter case', nothing, (_a, b) => ({ username: b.user.username.toUpperCase() }), 200, null],
    ['by user name with blanks around it', nothing, (_a, b) => ({ username: ` ${b.user.username} ` }), 200, null],
    ['to yourself', nothing, (a) => ({ username: a.user.username }), 400, 'FRIEND_REQUEST_SELF'],
    ['to a name nobody has', nothing, () => ({ username: 'nobody_has_this_name' }), 404, 'USER_NOT_FOUND'],
    ['twice', (a, b) => ask(a, b), (_a, b) => ({ username: b.user.username }), 409, 'FRIEND_REQUEST_EXISTS'],
    [
      'back to someone who asked you',
      (a, b) => ask(b, a),
      (_a, b) => ({ username: b.user.username }),
      409,
      'FRIEND_REQUEST_INCOMING',
    ],
    ['to a friend', (a, b) => befriend(b, a), (_a, b) => ({ username: b.user.username }), 409, 'ALREADY_FRIENDS'],
    [
      'to someone who blocked you',
      (a, b) => ok(b, 'POST', `/friends/block/${a.user.id}`),
      (_a, b) => ({ username: b.user.username }),
      403,
      'FRIEND_REQUEST_BLOCKED',
    ],
    [
      'to someone you blocked',
      (a, b) => ok(a, 'POST', `/friends/block/${b.user.id}`),
      (_a, b) => ({ username: b.user.username }),
      403,
      'FRIEND_REQUEST_BLOCKED',
    ],
    ['without a user name', nothing, () => ({}), 400, 'VALIDATION_FAILED'],
    ['with a blank user name', nothing, () => ({ username: '   ' }), 400, 'VALIDATION_FAILED'],
    ['with a number for a name', nothing, () => ({ username: 42 }), 400, 'VALIDATION_FAILED'],
    ['with a body that is not an object', nothing, () => 'bob', 400, 'VALIDATION_FAILED'],
  ])('%s', async (_name, arrange, body, status, code) => {
    const [a, b] = await pair();
    await arrange(a, b);
    const res = await api(a, 'POST', '/friends/request', body(a, b));
    expect(res.status).toBe(status);
    if (code) {
      expect(res.body.code).toBe(code);
      expect(res.body.message).toBeTruthy();
    } else {
      expect(res.body).toEqual({
        id: expect.any(String),
        requesterId: a.user.id,
        addresseeId: b.user.id,
        status: 'PENDING',
        requester: expect.objectContaining({ id: a.user.id, username: a.user.username }),
        addressee: expect.objectContaining({ id: b.user.id, username: b.user.username }),
        createdAt: expect.any(String),
      });
    }
  });

  it('answers a validation failure with every problem listed', async () => {
    const a = await newUser();
    const res = await api(a, 'POST', '/friends/request', {});
    expect(res.body).toEqual({ statusCode: 400, code: 'VALIDATION_FAILED', message: ['username is required'] });
  });
});

describe('a request travelling both ways', () => {
  it('reaches the addressee live, and the acceptance reaches both sides', async () => {
    const [a, b] = await pair();
    const [socketA, socketB] = await Promise.all([connected(a), connected(b)]);
    const received = record(socketB, 'friend:request_received');
    const acceptedA = record(socketA, 'friend:request_accepted');
    const acceptedB = record(socketB, 'friend:request_accepted');

    const request = await ask(a, b);
    await settle(socketB);
    expect(received).toEqual([
      {
        id: request.id,
        requesterId: a.user.id,
        addresseeId: b.user.id,
        requester: expect.objectContaining({ id: a.user.id, username: a.user.username, status: 'ONLINE' }),
        createdAt: request.createdAt,
      },
    ]);
    for (const user of [a, b]) {
      expect((await ok<FriendRequest[]>(user, 'GET', '/friends/pending')).map((r) => r.id)).toEqual([request.id]);
    }

    await ok(b, 'POST', `/friends/accept/${request.id}`);
    await settle(socketA, socketB);
    expect(acceptedA).toEqual([{ friend: expect.objectContaining({ id: b.user.id, status: 'ONLINE' }) }]);
    expect(acceptedB).toEqual([{ friend: expect.objectContaining({ id: a.user.id, status: 'ONLINE' }) }]);
    expect(await friendIds(a)).toEqual([b.user.id]);
    expect(await friendIds(b)).toEqual([a.user.id]);
    expect(await ok(a, 'GET', '/friends/pending')).toEqual([]);
  });

  it('lists as online only the friends with a live connection', async () => {
    const [a, b, c] = await trio();
    await befriend(a, b);
    await befriend(c, a);
    await connected(b);
    const online = await ok<Friendship[]>(a, 'GET', '/friends/online');
    expect(online).toEqual([
      {
        id: expect.any(String),
        friendId: b.user.id,
        friend: expect.objectContaining({ status: 'ONLINE' }),
        createdAt: expect.any(String),
      },
    ]);
    expect((await ok<Friendship[]>(a, 'GET', '/friends')).map((f) => [f.friendId, f.friend.status])).toEqual([
      [b.user.id, 'ONLINE'],
      [c.user.id, 'OFFLINE'],
    ]);
  });

  it('lets friends who share no server hear each other come online', async () => {
    const [a, b] = await pair();
    await befriend(a, b);
    const socketA = await connected(a);
    const statuses = record(socketA, 'user:status');
    await connected(b);
    // Presence is announced after its state is recorded (through Redis when processes share it).
    await vi.waitFor(() => expect(statuses).toContainEqual({ userId: b.user.id, status: 'ONLINE' }));
    expect(await friendIdsOf(svc.app.db, a.user.id)).toEqual([b.user.id]);
  });

  it('rejecting or withdrawing closes the request without a friendship', async () => {
    const [a, b, c] = await trio();
    const toB = await ask(a, b);
    const toC = await ask(a, c);
    await ok(b, 'POST', `/friends/reject/${toB.id}`);
    await ok(a, 'POST', `/friends/reject/${toC.id}`);
    expect(await ok(a, 'GET', '/friends/pending')).toEqual([]);
    expect(await friendIds(a)).toEqual([]);
    // Once answered, the pair may start over.
    expect((await api(b, 'POST', '/friends/request', { username: a.user.username })).status).toBe(200);
  });

  it('removing a friend tells both sides', async () => {
    const [a, b] = await pair();
    await befriend(a, b);
    const [socketA, socketB] = await Promise.all([connected(a), connected(b)]);
    const removedA = record(socketA, 'friend:removed');
    const removedB = record(socketB, 'friend:removed');
    await ok(a, 'DELETE', `/friends/${b.user.id}`);
    await settle(socketA, socketB);
    expect(removedA).toEqual([{ userId: b.user.id }]);
    expect(removedB).toEqual([{ userId: a.user.id }]);
    expect(await friendIds(b)).toEqual([]);
  });
});

describe('blocking', () => {
  it('ends the friendship, clears requests, and refuses the blocked user until unblocked', async () => {
    const [a, b, c] = await trio();
    await befriend(a, b);
    const open = await ask(c, a);
    const socketB = await connected(b);
    const removed = record(socketB, 'friend:removed');

    await ok(a, 'POST', `/friends/block/${b.user.id}`);
    await ok(a, 'POST', `/friends/block/${b.user.id}`); // blocking twice changes nothing
    await ok(a, 'POST', `/friends/block/${c.user.id}`);
    await settle(socketB);
    expect(removed).toEqual([{ userId: a.user.id }]);
    expect(await friendIds(a)).toEqual([]);
    expect(await ok(a, 'GET', '/friends/pending')).toEqual([]);
    expect((await api(a, 'POST', `/friends/accept/${open.id}`)).status).toBe(404);
    expect((await ok(a, 'GET', '/friends/blocked')).map((x: { userId: string }) => x.userId).sort()).toEqual(
      [b.user.id, c.user.id].sort(),
    );
    expect(await isBlockedBetween(svc.app.db, b.user.id, a.user.id)).toBe(true);
    expect((await api(b, 'POST', '/friends/request', { username: a.user.username })).body.code).toBe(
      'FRIEND_REQUEST_BLOCKED',
    );

    // Neither side of a blocked pair can open a conversation with the other.
    for (const [from, to] of [
      [b, a],
      [a, b],
    ] as const) {
      const dm = await api(from, 'POST', '/dm', { targetUserId: to.user.id });
      expect([dm.status, dm.body.code]).toEqual([403, 'DM_BLOCKED']);
    }

    await ok(a, 'DELETE', `/friends/block/${b.user.id}`);
    expect((await api(b, 'POST', '/dm', { targetUserId: a.user.id })).status).toBe(200);
    expect(await isBlockedBetween(svc.app.db, a.user.id, b.user.id)).toBe(false);
    expect((await api(b, 'POST', '/friends/request', { username: a.user.username })).status).toBe(200);
  });
});

describe('who may use each door', () => {
  it.each([
    ['GET', '/friends'],
    ['GET', '/friends/online'],
    ['GET', '/friends/pending'],
    ['GET', '/friends/blocked'],
    ['POST', '/friends/request'],
    ['POST', '/friends/accept/x'],
    ['POST', '/friends/reject/x'],
    ['POST', '/friends/block/x'],
    ['DELETE', '/friends/block/x'],
    ['DELETE', '/friends/x'],
  ])('%s %s refuses a caller without a token', async (method, path) => {
    const res = await call(svc.url, method, path, { body: method === 'POST' ? {} : undefined });
    expect(res.status).toBe(401);
  });

  it.each<[string, 'stranger' | 'requester' | 'addressee', string, number, string]>([
    ['a stranger accepting', 'stranger', 'accept', 403, 'FORBIDDEN'],
    ['a stranger rejecting', 'stranger', 'reject', 403, 'FORBIDDEN'],
    ['the requester accepting their own request', 'requester', 'accept', 403, 'FORBIDDEN'],
  ])('refuses %s, and the request stays', async (_name, who, action, status, code) => {
    const [a, b, c] = await trio();
    const request = await ask(a, b);
    const actor = { stranger: c, requester: a, addressee: b }[who];
    const res = await api(actor, 'POST', `/friends/${action}/${request.id}`);
    expect([res.status, res.body.code]).toEqual([status, code]);
    expect((await ok<FriendRequest[]>(b, 'GET', '/friends/pending')).map((r) => r.id)).toEqual([request.id]);
  });

  it.each<[string, string, (me: CreatedUser, other: CreatedUser) => string, number, string]>([
    ['an unknown request', 'POST', () => '/friends/accept/no-such-request', 404, 'FRIEND_REQUEST_NOT_FOUND'],
    ['removing someone who is not a friend', 'DELETE', (_me, other) => `/friends/${other.user.id}`, 404, 'NOT_FRIENDS'],
    ['blocking yourself', 'POST', (me) => `/friends/block/${me.user.id}`, 400, 'BLOCK_SELF'],
    ['blocking an unknown user', 'POST', () => '/friends/block/no-such-user', 404, 'USER_NOT_FOUND'],
    ['unblocking someone not blocked', 'DELETE', (_me, other) => `/friends/block/${other.user.id}`, 404, 'NOT_FOUND'],
  ])('answers %s with a clear error', async (_name, method, path, status, code) => {
    const [me, other] = await pair();
    const res = await api(me, method, path(me, other));
    expect([res.status, res.body.code]).toEqual([status, code]);
    expect(typeof res.body.message).toBe('string');
  });

  it('a stranger hears nothing of requests and friendships of others', async () => {
    const [a, b, c] = await trio();
    const socketC = await connected(c);
    const heard = [
      ...record(socketC, 'friend:request_received'),
      ...record(socketC, 'friend:request_accepted'),
      ...record(socketC, 'friend:removed'),
    ];
    await befriend(a, b);
    await ok(a, 'DELETE', `/friends/${b.user.id}`);
    await settle(socketC);
    expect(heard).toEqual([]);
    expect(await ok(c, 'GET', '/friends/pending')).toEqual([]);
  });
});

describe('requests and answers racing each other', () => {
  it('two requests crossing each other leave one request and, once accepted, one friendship', async () => {
    for (let round = 0; round < 5; round += 1) {
      const [a, b] = await pair();
      const answers = await Promise.all([
        api(a, 'POST', '/friends/request', { username: b.user.username }),
        api(b, 'POST', '/friends/request', { username: a.user.username }),
      ]);
      const statuses = answers.map((r) => r.status).sort();
      expect(statuses).toEqual([200, 409]);
      expect(answers.find((r) => r.status === 409)?.body.code).toBe('FRIEND_REQUEST_INCOMING');
      const request = answers.find((r) => r.status === 200)?.body as FriendRequest;
      const addressee = request.addresseeId === a.user.id ? a : b;
      const accepts = await Promise.all([
        api(addressee, 'POST', `/friends/accept/${request.id}`),
        api(addressee, 'POST', `/friends/accept/${request.id}`),
      ]);
      expect(accepts.map((r) => r.status).sort()).toEqual([200, 404]);
      expect(await friendIds(a)).toEqual([b.user.id]);
      expect(await friendIds(b)).toEqual([a.user.id]);
    }
  });
});
