import crypto from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { io as connectClient, type ManagerOptions, type Socket, type SocketOptions } from 'socket.io-client';
import type { ClientToServerEvents, RealtimeAck, ServerToClientEvents } from '@kavrim/contract';
import { clusterAvailable, startCluster, type Cluster } from './support/cluster.js';
import { createUser, latestCode, login, postJson, type CreatedUser } from './support/users.js';
import { createChannel, createServer, joinAll } from './support/communities.js';
import { call } from './support/http.js';

// Two service processes on PostgreSQL and Redis behind HAProxy (make test-service-cluster).
// Without PostgreSQL, Redis and HAProxy at hand (the plain SQLite run) there is nothing to test.

type ClientSocket = Socket<ServerToClientEvents, ClientToServerEvents>;

let cluster: Cluster;
const open: ClientSocket[] = [];

/** A client through the balancer; `node` asks the balancer for that process while it is up. */
function client(token: string, node: number, options: Partial<ManagerOptions & SocketOptions> = {}): ClientSocket {
  const socket: ClientSocket = connectClient(cluster.url, {
    auth: { token },
    transports: ['websocket'],
    query: { kavrim_node: String(node) },
    reconnection: false,
    forceNew: true,
    ...options,
  });
  open.push(socket);
  return socket;
}

async function connected(token: string, node: number): Promise<ClientSocket> {
  const socket = client(token, node);
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  await settle(socket); // its server rooms are joined once a round trip came back
  return socket;
}

function join(socket: ClientSocket, channelId: string): Promise<RealtimeAck> {
  return socket.timeout(5000).emitWithAck('channel:join', { channelId });
}

function settle(...sockets: ClientSocket[]): Promise<unknown> {
  return Promise.all(sockets.map((s) => join(s, 'settle')));
}

function record<E extends keyof ServerToClientEvents>(socket: ClientSocket, event: E): unknown[] {
  const seen: unknown[] = [];
  (socket.on as (ev: string, fn: (payload: unknown) => void) => void)(event, (payload) => seen.push(payload));
  return seen;
}

async function waitFor(check: () => boolean, what: string, timeoutMs = 10_000): Promise<void> {
  const started = Date.now();
  while (!check()) {
    if (Date.now() - started > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const statusOf = (seen: unknown[], userId: string): string[] =>
  (seen as { userId: string; status: string }[]).filter((s) => s.userId === userId).map((s) => s.status);

const now = (): string => new Date().toISOString();
const newId = (): string => crypto.randomUUID();

let alice: CreatedUser;
let bob: CreatedUser;
let carol: CreatedUser;
let dave: CreatedUser;
let erin: CreatedUser;
let channelId: string;
let dmId: string;

describe.skipIf(!clusterAvailable())('two service processes behind one balancer', () => {
  beforeAll(async () => {
    cluster = await startCluster(2);
    // The development outbox lives in the process that sent the code: register on one process.
    const first = cluster.nodes[0]!.url;
    // Presence tests each watch a user no earlier test connected, so no late announcement misleads them.
    [alice, bob, carol, dave, erin] = await Promise.all([
      createUser(first),
      createUser(first),
      createUser(first),
      createUser(first),
      createUser(first),
    ]);
    const serverId = newId();
    channelId = newId();
    dmId = newId();
    await cluster.db
      .insertInto('servers')
      .values({ id: serverId, name: 'Guild', owner_id: alice.user.id, created_at: now(), updated_at: now() })
      .execute();
    await cluster.db
      .insertInto('server_members')
      .values(
        [alice, bob, carol, dave, erin].map((m) => ({
          id: newId(),
          server_id: serverId,
          user_id: m.user.id,
          joined_at: now(),
        })),
      )
      .execute();
    await cluster.db
      .insertInto('channels')
      .values({ id: channelId, server_id: serverId, name: 'general', created_at: now(), updated_at: now() })
      .execute();
    // Every server has a default role; reading its channels comes from it.
    await cluster.db
      .insertInto('roles')
      .values({
        id: newId(),
        server_id: serverId,
        name: '@everyone',
        color: '#99AAB5',
        is_default: 1,
        permissions: JSON.stringify({ read_messages: true }),
        created_at: now(),
        updated_at: now(),
      })
      .execute();
    await cluster.db.insertInto('dm_channels').values({ id: dmId, created_at: now(), updated_at: now() }).execute();
    await cluster.db
      .insertInto('dm_channel_members')
      .values([alice, bob].map((p) => ({ dm_channel_id: dmId, user_id: p.user.id, joined_at: now() })))
      .execute();
  }, 60_000);

  afterEach(() => {
    for (const socket of open.splice(0)) socket.disconnect();
  });

  afterAll(async () => {
    await cluster?.close();
  });

  it('signs tokens alike on every process: a sign-in through one is good on the other', async () => {
    const session = await login(cluster.nodes[0]!.url, `${alice.user.email}`, alice.password);
    const res = await fetch(`${cluster.nodes[1]!.url}/api/v1/auth/me`, {
      headers: { authorization: `Bearer ${session.accessToken}` },
    });
    expect(res.status).toBe(200);
  });

  it('completes a sign-in on one process that was started on the other, once', async () => {
    const stateIn = (html: string): string => /name="state" value="([^"]+)"/.exec(html)?.[1] ?? '';
    const start = await (await fetch(`${cluster.nodes[0]!.url}/api/v1/auth/steam?source=desktop`)).text();
    const fields = { provider: 'steam', source: 'desktop', email: 'steamer@example.com', name: 'Steamer' };
    const codePage = await fetch(
      `${cluster.nodes[0]!.url}/api/v1/auth/oauth/local/code?${new URLSearchParams({ ...fields, state: stateIn(start) })}`,
    );
    expect(codePage.status).toBe(200);
    // The outbox is one process's development aid; the code itself is shared through the database.
    const code = await latestCode(cluster.nodes[0]!.url, fields.email, 'oauth');
    const query = new URLSearchParams({ ...fields, state: stateIn(await codePage.text()), code });
    const complete = (node: number): Promise<Response> =>
      fetch(`${cluster.nodes[node]!.url}/api/v1/auth/oauth/local/complete?${query}`);
    const done = await complete(1);
    expect(done.status).toBe(200);
    expect(await done.text()).toContain('kavrim://auth/callback');
    expect((await complete(0)).status).toBe(400); // used up everywhere
  });

  it('shares presence, channel typing and conversation rooms between users on different processes', async () => {
    const bobSocket = await connected(bob.accessToken, 1);
    const statuses = record(bobSocket, 'user:status');
    const typing = record(bobSocket, 'typing:start');
    const aliceSocket = await connected(alice.accessToken, 0);
    await waitFor(() => statusOf(statuses, alice.user.id).includes('ONLINE'), 'alice online on the other process');

    expect(await join(aliceSocket, channelId)).toEqual({ ok: true });
    expect(await join(bobSocket, channelId)).toEqual({ ok: true });
    aliceSocket.emit('typing:start', { channelId });
    await waitFor(() => typing.length === 1, 'typing across processes');
    expect(typing[0]).toEqual({ channelId, username: alice.user.username });

    // Conversation rooms: both participants may join wherever they are; a stranger is refused.
    expect(await aliceSocket.timeout(5000).emitWithAck('dm:join', { dmChannelId: dmId })).toEqual({ ok: true });
    expect(await bobSocket.timeout(5000).emitWithAck('dm:join', { dmChannelId: dmId })).toEqual({ ok: true });
    const stranger = await connected(erin.accessToken, 1);
    expect(await stranger.timeout(5000).emitWithAck('dm:join', { dmChannelId: dmId })).toMatchObject({
      ok: false,
      message: 'Forbidden',
    });

    aliceSocket.emit('presence:update', { status: 'IDLE', auto: true });
    await waitFor(() => statusOf(statuses, alice.user.id).includes('IDLE'), 'idle across processes');
    aliceSocket.disconnect();
    await waitFor(() => statusOf(statuses, alice.user.id).at(-1) === 'OFFLINE', 'offline across processes');
    expect(statusOf(statuses, alice.user.id)).toEqual(['ONLINE', 'IDLE', 'OFFLINE']);
  });

  it('counts connections across processes: leaving one process keeps a user online while another holds one', async () => {
    const watcher = await connected(bob.accessToken, 0);
    const statuses = record(watcher, 'user:status');
    const here = await connected(dave.accessToken, 0);
    const there = await connected(dave.accessToken, 1);
    await waitFor(() => statusOf(statuses, dave.user.id).includes('ONLINE'), 'dave online');
    here.disconnect();
    await settle(there, watcher);
    await new Promise((r) => setTimeout(r, 200));
    expect(statusOf(statuses, dave.user.id)).toEqual(['ONLINE']);
    there.disconnect();
    await waitFor(() => statusOf(statuses, dave.user.id).at(-1) === 'OFFLINE', 'dave offline');
  });

  it('a session ended on one process ends its connection on the other', async () => {
    const session = await login(cluster.nodes[0]!.url, alice.user.email, alice.password);
    const socket = await connected(session.accessToken, 0);
    const ended = new Promise<string>((resolve) => socket.once('disconnect', resolve));
    await postJson(cluster.nodes[1]!.url, '/auth/logout', {}, session.accessToken);
    expect(await ended).toBe('io server disconnect');
    const again = client(session.accessToken, 1);
    const refused = await new Promise<string>((resolve, reject) => {
      again.once('connect', () => reject(new Error('a revoked session connected')));
      again.once('connect_error', (err) => resolve(err.message));
    });
    expect(refused).toContain('Unauthorized');
  });

  it('carries "server:" events and membership room changes made on one process to connections on the other', async () => {
    const [here, there] = cluster.nodes.map((n) => n.url) as [string, string];
    const bobSocket = await connected(bob.accessToken, 1);
    const created = record(bobSocket, 'server:channel_created');
    const server = await createServer(here, alice);
    // Joining through process 0 puts bob's connection on process 1 into the server's room.
    await joinAll(here, alice, server.id, [bob]);
    const first = await createChannel(here, alice, server.id, { name: 'first' });
    await waitFor(() => created.length === 1, 'the channel event on the other process');
    expect(created[0]).toMatchObject({ serverId: server.id, channel: { id: first.id } });

    const kicked = await call(there, 'POST', `/servers/${server.id}/kick/${bob.user.id}`, { token: alice.accessToken });
    expect(kicked.status).toBe(200);
    await createChannel(here, alice, server.id, { name: 'second' });
    await settle(bobSocket);
    await new Promise((r) => setTimeout(r, 200));
    expect(created).toHaveLength(1);
  });

  // Last: it stops a process.
  it('clients of a stopped process reconnect through the balancer to the other and hear what follows', async () => {
    const bobSocket = await connected(bob.accessToken, 1);
    const statuses = record(bobSocket, 'user:status');
    const carolSocket = client(carol.accessToken, 0, {
      reconnection: true,
      reconnectionDelay: 100,
      reconnectionDelayMax: 200,
    });
    // What the client's gateway does on every connection: restore the room of the open channel.
    let rejoined: Promise<RealtimeAck> | null = null;
    carolSocket.on('connect', () => {
      rejoined = join(carolSocket, channelId);
    });
    const typing = record(carolSocket, 'typing:start');
    await new Promise<void>((resolve) => carolSocket.once('connect', () => resolve()));
    await waitFor(() => statusOf(statuses, carol.user.id).includes('ONLINE'), 'carol online');
    expect(await join(bobSocket, channelId)).toEqual({ ok: true });

    const dropped = new Promise<string>((resolve) => carolSocket.once('disconnect', resolve));
    const back = new Promise<void>((resolve) => carolSocket.io.once('reconnect', () => resolve()));
    await cluster.nodes[0]!.stop();
    expect(await dropped).toBe('transport close');
    await back;
    // The manager's reconnect comes before the socket's own connect; wait for the rejoin itself.
    if (!carolSocket.connected) await new Promise<void>((resolve) => carolSocket.once('connect', () => resolve()));
    expect(await rejoined).toEqual({ ok: true });

    bobSocket.emit('typing:start', { channelId });
    await waitFor(() => typing.length === 1, 'typing after the reconnection');
    await waitFor(() => statusOf(statuses, carol.user.id).at(-1) === 'ONLINE', 'carol online again');
  });
});
