import crypto from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { io as connectClient, type Socket } from 'socket.io-client';
import type { ClientToServerEvents, RealtimeAck, ServerToClientEvents } from '@kavrim/contract';
import { SlowConsumerGuard } from '../src/realtime/slowConsumers.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, login, postJson, type CreatedUser } from './support/users.js';

type ClientSocket = Socket<ServerToClientEvents, ClientToServerEvents>;

let svc: TestService;
const open: ClientSocket[] = [];

function client(token: unknown): ClientSocket {
  const socket: ClientSocket = connectClient(svc.url, {
    auth: { token },
    transports: ['websocket'],
    reconnection: false,
    forceNew: true,
  });
  open.push(socket);
  return socket;
}

async function connected(token: string): Promise<ClientSocket> {
  const socket = client(token);
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  // Server rooms are joined right after the handshake; one round trip makes sure they are.
  await joinChannel(socket, 'warm-up');
  return socket;
}

function refusal(token: unknown): Promise<string> {
  const socket = client(token);
  return new Promise((resolve, reject) => {
    socket.once('connect', () => reject(new Error('handshake was accepted')));
    socket.once('connect_error', (err) => resolve(err.message));
  });
}

function joinChannel(socket: ClientSocket, channelId: unknown): Promise<RealtimeAck> {
  return socket.timeout(5000).emitWithAck('channel:join', { channelId } as { channelId: string });
}

function joinDm(socket: ClientSocket, dmChannelId: string): Promise<RealtimeAck> {
  return socket.timeout(5000).emitWithAck('dm:join', { dmChannelId });
}

/** Collects every event of one name a socket receives. */
function record<E extends keyof ServerToClientEvents>(socket: ClientSocket, event: E): unknown[] {
  const seen: unknown[] = [];
  (socket.on as (ev: string, fn: (payload: unknown) => void) => void)(event, (payload) => seen.push(payload));
  return seen;
}

/** Waits until events in flight have arrived: a round trip on every socket after the emit. */
async function settle(...sockets: ClientSocket[]): Promise<void> {
  await Promise.all(sockets.filter((s) => s.connected).map((s) => joinChannel(s, 'settle')));
}

function waitFor(check: () => boolean | Promise<boolean>, what: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const tick = async (): Promise<void> => {
      if (await check()) return resolve();
      if (Date.now() - started > 5000) return reject(new Error(`timed out waiting for ${what}`));
      setTimeout(() => void tick().catch(reject), 10);
    };
    void tick().catch(reject);
  });
}

const now = (): string => new Date().toISOString();
const newId = (): string => crypto.randomUUID();

async function createServer(
  owner: CreatedUser,
  members: CreatedUser[] = [],
): Promise<{ id: string; channelId: string }> {
  const id = newId();
  const channelId = newId();
  await svc.app.db
    .insertInto('servers')
    .values({ id, name: 'Guild', owner_id: owner.user.id, created_at: now(), updated_at: now() })
    .execute();
  await svc.app.db
    .insertInto('server_members')
    .values([owner, ...members].map((m) => ({ id: newId(), server_id: id, user_id: m.user.id, joined_at: now() })))
    .execute();
  await svc.app.db
    .insertInto('channels')
    .values({ id: channelId, server_id: id, name: 'general', type: 'TEXT', created_at: now(), updated_at: now() })
    .execute();
  // Every server has a default role; reading its channels comes from it.
  await svc.app.db
    .insertInto('roles')
    .values({
      id: newId(),
      server_id: id,
      name: '@everyone',
      color: '#99AAB5',
      is_default: 1,
      permissions: JSON.stringify({ read_messages: true }),
      created_at: now(),
      updated_at: now(),
    })
    .execute();
  return { id, channelId };
}

async function createDm(participants: CreatedUser[]): Promise<string> {
  const id = newId();
  await svc.app.db.insertInto('dm_channels').values({ id, created_at: now(), updated_at: now() }).execute();
  await svc.app.db
    .insertInto('dm_channel_members')
    .values(participants.map((p) => ({ dm_channel_id: id, user_id: p.user.id, joined_at: now() })))
    .execute();
  return id;
}

let alice: CreatedUser;
let bob: CreatedUser;
let carol: CreatedUser;

beforeAll(async () => {
  svc = await startTestService();
  [alice, bob, carol] = await Promise.all([createUser(svc.url), createUser(svc.url), createUser(svc.url)]);
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

describe('realtime handshake', () => {
  it.each([
    ['no token', undefined],
    ['an empty token', ''],
    ['a token that is not a string', 42],
    ['a malformed token', 'not-a-jwt'],
  ])('refuses %s with "Unauthorized"', async (_case, token) => {
    expect(await refusal(token)).toContain('Unauthorized');
  });

  it('refuses an expired token and a token signed with another key', async () => {
    const claims = await svc.app.verifyAccessToken(alice.accessToken);
    expect(claims).not.toBeNull();
    const expired = await svc.app.accessTokens.sign(claims!, -60);
    expect(await refusal(expired)).toContain('Unauthorized');
    const [header, payload] = alice.accessToken.split('.');
    expect(await refusal(`${header}.${payload}.${Buffer.from('forged').toString('base64url')}`)).toContain(
      'Unauthorized',
    );
  });

  it.each([
    ['signing out', async (u: CreatedUser) => void (await postJson(svc.url, '/auth/logout', {}, u.accessToken))],
    [
      'being revoked from another session',
      async (u: CreatedUser) => {
        const other = await login(svc.url, u.user.email, u.password);
        await call(svc.url, 'DELETE', '/auth/sessions', { token: other.accessToken });
      },
    ],
    [
      'reusing a rotated refresh token after its successor',
      async (u: CreatedUser) => {
        const next = await postJson<{ tokens: { refreshToken: string } }>(svc.url, '/auth/refresh', {
          refreshToken: u.refreshToken,
        });
        await postJson(svc.url, '/auth/refresh', { refreshToken: next.tokens.refreshToken });
        await call(svc.url, 'POST', '/auth/refresh', { body: { refreshToken: u.refreshToken } });
      },
    ],
  ])('ends the open connections of a session at once on %s, and refuses its token after', async (_case, end) => {
    const dave = await createUser(svc.url);
    const socket = await connected(dave.accessToken);
    const ended = new Promise<string>((resolve) => socket.once('disconnect', resolve));
    await end(dave);
    expect(await ended).toBe('io server disconnect');
    expect(await refusal(dave.accessToken)).toContain('Unauthorized');
  });

  it('accepts a valid access token', async () => {
    const socket = await connected(alice.accessToken);
    expect(socket.connected).toBe(true);
  });
});

describe('channel and conversation rooms', () => {
  it('lets members join a channel and refuses everyone else', async () => {
    const { channelId } = await createServer(alice, [bob]);
    const [a, b, c] = await Promise.all([alice, bob, carol].map((u) => connected(u.accessToken)));
    expect(await joinChannel(a!, channelId)).toEqual({ ok: true });
    expect(await joinChannel(b!, channelId)).toEqual({ ok: true });
    expect(await joinChannel(c!, channelId)).toEqual({ ok: false, message: 'Forbidden', code: 'FORBIDDEN' });
    expect(await joinChannel(c!, newId())).toEqual({ ok: false, message: 'Forbidden', code: 'FORBIDDEN' });
  });

  it.each([
    ['a missing id', undefined],
    ['an empty id', ''],
    ['a number', 7],
    ['an oversized id', 'x'.repeat(500)],
  ])('answers a join with %s as an invalid payload', async (_case, channelId) => {
    const socket = await connected(alice.accessToken);
    expect(await joinChannel(socket, channelId)).toEqual({
      ok: false,
      message: 'Invalid payload',
      code: 'VALIDATION_FAILED',
    });
  });

  it('delivers a channel event to exactly the connections in its room', async () => {
    const { channelId } = await createServer(alice, [bob]);
    const aliceJoined = await connected(alice.accessToken);
    const aliceElsewhere = await connected(alice.accessToken);
    const bobJoined = await connected(bob.accessToken);
    const bobLeft = await connected(bob.accessToken);
    const carolRefused = await connected(carol.accessToken);
    const all = [aliceJoined, aliceElsewhere, bobJoined, bobLeft, carolRefused];
    const received = all.map((s) => record(s, 'message:new'));

    await joinChannel(aliceJoined, channelId);
    await joinChannel(bobJoined, channelId);
    await joinChannel(bobLeft, channelId);
    bobLeft.emit('channel:leave', { channelId });
    await joinChannel(carolRefused, channelId);
    await settle(...all);

    const message = { id: newId(), content: 'hello' };
    svc.app.realtime.toChannel(channelId).emit('message:new', { channelId, message });
    await settle(...all);

    expect(received.map((r) => r.length)).toEqual([1, 0, 1, 0, 0]);
    expect(received[0]).toEqual([{ channelId, message }]);
  });

  it('lets participants join a conversation room and refuses others', async () => {
    const dmId = await createDm([alice, bob]);
    const [a, c] = await Promise.all([connected(alice.accessToken), connected(carol.accessToken)]);
    const got = [record(a, 'dm:new'), record(c, 'dm:new')];
    expect(await joinDm(a, dmId)).toEqual({ ok: true });
    expect(await joinDm(c, dmId)).toEqual({ ok: false, message: 'Forbidden', code: 'FORBIDDEN' });
    svc.app.realtime.toDm(dmId).emit('dm:new', { dmChannelId: dmId, message: { id: newId() } });
    await settle(a, c);
    expect(got.map((g) => g.length)).toEqual([1, 0]);
  });

  it('relays typing to the others in the room with the typist name, not back to the typist', async () => {
    const { channelId } = await createServer(alice, [bob]);
    const [a, a2, b] = await Promise.all([
      connected(alice.accessToken),
      connected(alice.accessToken),
      connected(bob.accessToken),
    ]);
    const typing = [a, a2, b].map((s) => record(s, 'typing:start'));
    await Promise.all([joinChannel(a, channelId), joinChannel(a2, channelId), joinChannel(b, channelId)]);
    a.emit('typing:start', { channelId });
    // Typing into a channel the sender has not joined reaches nobody.
    const other = await createServer(bob, [alice]);
    a.emit('typing:start', { channelId: other.channelId });
    await settle(a, a2, b);
    expect(typing.map((t) => t.length)).toEqual([0, 0, 1]);
    expect(typing[2]).toEqual([{ channelId, username: alice.user.username }]);
  });
});

describe('user and server rooms', () => {
  it('reaches every connection of a user, and every member of a server without any join', async () => {
    const server = await createServer(alice, [bob]);
    const sockets = [
      await connected(alice.accessToken),
      await connected(alice.accessToken),
      await connected(bob.accessToken),
      await connected(carol.accessToken),
    ];
    const toUser = sockets.map((s) => record(s, 'friend:removed'));
    const toServer = sockets.map((s) => record(s, 'server:channel_deleted'));
    svc.app.realtime.toUser(alice.user.id).emit('friend:removed', { userId: carol.user.id });
    svc.app.realtime.toUser([]).emit('friend:removed', { userId: 'nobody' });
    svc.app.realtime.toServer(server.id).emit('server:channel_deleted', { serverId: server.id, channelId: 'x' });
    await settle(...sockets);
    expect(toUser.map((r) => r.length)).toEqual([1, 1, 0, 0]);
    expect(toServer.map((r) => r.length)).toEqual([1, 1, 1, 0]);
  });

  it('keeps server and channel rooms current as a user joins and leaves a server', async () => {
    const server = await createServer(alice);
    const carolSocket = await connected(carol.accessToken);
    const heard = record(carolSocket, 'server:channel_created');
    const messages = record(carolSocket, 'message:new');
    const announce = (): void =>
      svc.app.realtime
        .toServer(server.id)
        .emit('server:channel_created', { serverId: server.id, channel: { id: 'c' } });

    announce();
    await settle(carolSocket);
    expect(heard).toHaveLength(0);

    await svc.app.db
      .insertInto('server_members')
      .values({ id: newId(), server_id: server.id, user_id: carol.user.id, joined_at: now() })
      .execute();
    svc.app.realtime.addUserToServer(carol.user.id, server.id);
    expect(await joinChannel(carolSocket, server.channelId)).toEqual({ ok: true });
    announce();
    await settle(carolSocket);
    expect(heard).toHaveLength(1);

    await svc.app.db.deleteFrom('server_members').where('user_id', '=', carol.user.id).execute();
    await svc.app.realtime.removeUserFromServer(carol.user.id, server.id);
    announce();
    svc.app.realtime
      .toChannel(server.channelId)
      .emit('message:new', { channelId: server.channelId, message: { id: 'm' } });
    await settle(carolSocket);
    expect(heard).toHaveLength(1);
    expect(messages).toHaveLength(0);
    expect(await joinChannel(carolSocket, server.channelId)).toEqual({
      ok: false,
      message: 'Forbidden',
      code: 'FORBIDDEN',
    });
  });
  it('empties the rooms of a deleted channel, a deleted server and a conversation a user left', async () => {
    const server = await createServer(alice, [bob]);
    const dmId = await createDm([alice, bob]);
    const [a, b] = await Promise.all([connected(alice.accessToken), connected(bob.accessToken)]);
    await Promise.all([joinChannel(a, server.channelId), joinChannel(b, server.channelId), joinDm(a, dmId)]);
    const heard = [a, b].map((s) => record(s, 'message:new'));
    const serverNews = [a, b].map((s) => record(s, 'server:category_deleted'));
    const dms = record(a, 'dm:new');
    const announce = (): void => {
      svc.app.realtime
        .toChannel(server.channelId)
        .emit('message:new', { channelId: server.channelId, message: { id: newId() } });
      svc.app.realtime.toServer(server.id).emit('server:category_deleted', { serverId: server.id, categoryId: 'k' });
      svc.app.realtime.toDm(dmId).emit('dm:new', { dmChannelId: dmId, message: { id: newId() } });
    };

    svc.app.realtime.closeChannel(server.channelId);
    svc.app.realtime.removeUserFromDm(alice.user.id, dmId);
    announce();
    await settle(a, b);
    expect(heard.map((h) => h.length)).toEqual([0, 0]);
    expect(dms).toHaveLength(0);
    expect(serverNews.map((n) => n.length)).toEqual([1, 1]);

    await joinChannel(a, server.channelId);
    svc.app.realtime.closeServer(server.id, [server.channelId]);
    announce();
    await settle(a, b);
    expect(heard.map((h) => h.length)).toEqual([0, 0]);
    expect(serverNews.map((n) => n.length)).toEqual([1, 1]);
  });
});

describe('presence', () => {
  it('announces a member coming online, changing status and going offline to the members of their servers', async () => {
    const erin = await createUser(svc.url);
    const frank = await createUser(svc.url);
    await createServer(erin, [frank]);
    const watcher = await connected(frank.accessToken);
    const stranger = await connected(carol.accessToken);
    const statuses = record(watcher, 'user:status');
    const strangerStatuses = record(stranger, 'user:status');
    const ofErin = (): unknown[] => statuses.filter((s) => (s as { userId: string }).userId === erin.user.id);

    const erinSocket = await connected(erin.accessToken);
    await waitFor(() => ofErin().length === 1, 'online announcement');
    expect(ofErin()).toEqual([{ userId: erin.user.id, status: 'ONLINE' }]);

    erinSocket.emit('presence:update', { status: 'DO_NOT_DISTURB' });
    await waitFor(() => ofErin().length === 2, 'status announcement');
    const row = await svc.app.db.selectFrom('users').select('status').where('id', '=', erin.user.id).executeTakeFirst();
    expect(row?.status).toBe('DO_NOT_DISTURB');

    // An automatic idle is announced but not stored.
    erinSocket.emit('presence:update', { status: 'IDLE', auto: true });
    // Statuses only the service sets, and malformed payloads, are ignored.
    erinSocket.emit('presence:update', { status: 'IN_GAME' } as never);
    erinSocket.emit('presence:update', 'ONLINE' as never);
    await waitFor(() => ofErin().length === 3, 'idle announcement');
    const after = await svc.app.db
      .selectFrom('users')
      .select('status')
      .where('id', '=', erin.user.id)
      .executeTakeFirst();
    expect(after?.status).toBe('DO_NOT_DISTURB');

    erinSocket.disconnect();
    await waitFor(() => ofErin().length === 4, 'offline announcement');
    expect(ofErin().map((s) => (s as { status: string }).status)).toEqual([
      'ONLINE',
      'DO_NOT_DISTURB',
      'IDLE',
      'OFFLINE',
    ]);
    await settle(stranger);
    expect(strangerStatuses.filter((s) => (s as { userId: string }).userId === erin.user.id)).toEqual([]);
  });

  it('records heartbeats and activity, and clears the activity when the last connection ends', async () => {
    const gina = await createUser(svc.url);
    const harry = await createUser(svc.url);
    await createServer(gina, [harry]);
    const watcher = await connected(harry.accessToken);
    const activities = record(watcher, 'user:activity');
    const socket = await connected(gina.accessToken);
    const presence = () =>
      svc.app.db.selectFrom('user_presence').selectAll().where('user_id', '=', gina.user.id).executeTakeFirst();
    await waitFor(() => svc.app.realtime.presence.isOnline(gina.user.id), 'connection counted');
    const before = (await presence())?.last_seen_at;

    await new Promise((r) => setTimeout(r, 5));
    socket.emit('presence:heartbeat');
    socket.emit('presence:activity', { activity: 'Valorant', details: 'Playing Valorant' });
    await waitFor(() => activities.length === 1, 'activity announcement');
    // The heartbeat's write may finish after the activity's (separate pool connections).
    let row = await presence();
    for (let tries = 0; tries < 100 && !(row!.last_seen_at > before!); tries += 1) {
      await new Promise((r) => setTimeout(r, 20));
      row = await presence();
    }
    expect(row?.current_activity).toBe('Valorant');
    expect(row!.last_seen_at > before!).toBe(true);

    socket.disconnect();
    await waitFor(() => activities.length === 2, 'activity cleared');
    expect(activities[1]).toEqual({ userId: gina.user.id, activity: null, details: null });
    expect((await presence())?.current_activity).toBeNull();
  });
});

describe('slow consumers', () => {
  it('drops a connection whose backlog passes the limit, and only that one', async () => {
    const { channelId } = await createServer(alice);
    const socket = await connected(alice.accessToken);
    const idle = await connected(alice.accessToken);
    await joinChannel(socket, channelId);
    const dropped: string[] = [];
    const guard = new SlowConsumerGuard(
      svc.app.realtime.io,
      { maxQueuedPackets: 20, maxBufferedBytes: 1024 * 1024, sweepIntervalMs: 60_000 },
      (userId) => dropped.push(userId),
    );
    const gone = new Promise<string>((resolve) => socket.once('disconnect', resolve));
    // Emitted in one go, all but the first packet wait in the service until the transport drains.
    for (let i = 0; i < 200; i += 1) {
      svc.app.realtime.toChannel(channelId).emit('message:new', { channelId, message: { id: String(i) } });
    }
    guard.sweep();
    expect(dropped).toEqual([alice.user.id]);
    expect(await gone).toBe('transport close');
    expect(idle.connected).toBe(true);
  });
});
