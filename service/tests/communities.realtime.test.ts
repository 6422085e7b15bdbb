import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Category } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { type ClientSocket, connected as connectedSocket, joinChannel } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { createChannel, createServer, joinAll, listChannels } from './support/communities.js';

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

const connected = (user: CreatedUser): Promise<ClientSocket> => connectedSocket(svc.url, user, open);

const SERVER_EVENTS = [
  'server:channel_created',
  'server:channel_updated',
  'server:channel_deleted',
  'server:channels_reordered',
  'server:category_created',
  'server:category_updated',
  'server:category_deleted',
] as const;

/** Every "server:" event a socket receives, in order, as [name, payload]. */
function recordServerEvents(socket: ClientSocket): [string, unknown][] {
  const seen: [string, unknown][] = [];
  for (const event of SERVER_EVENTS) {
    (socket.on as (ev: string, fn: (payload: unknown) => void) => void)(event, (payload) =>
      seen.push([event, payload]),
    );
  }
  return seen;
}

/** Waits until events in flight have arrived: a round trip on every socket after the emit. */
async function settle(...sockets: ClientSocket[]): Promise<void> {
  await Promise.all(sockets.filter((s) => s.connected).map((s) => joinChannel(s, 'settle')));
}

/** Ids of the connections in a room, as the service sees them right now. */
async function inRoom(room: string): Promise<string[]> {
  return (await svc.app.realtime.io.in(room).fetchSockets()).map((s) => s.id);
}

const api = (user: CreatedUser, method: string, path: string, body?: unknown) =>
  call(svc.url, method, path, { token: user.accessToken, body });

describe('"server:" events', () => {
  it('reach every member, also one whose client has another server open, and no stranger', async () => {
    const [owner, member, stranger] = await Promise.all([
      createUser(svc.url),
      createUser(svc.url),
      createUser(svc.url),
    ]);
    const watched = await createServer(svc.url, owner);
    const elsewhere = await createServer(svc.url, member);
    await joinAll(svc.url, owner, watched.id, [member]);
    const [memberSocket, ownerSocket, strangerSocket] = await Promise.all([
      connected(member),
      connected(owner),
      connected(stranger),
    ]);
    // The member is looking at their other server: its channel room is the one they hold.
    const [elsewhereChannel] = await listChannels(svc.url, member, elsewhere.id);
    expect(await joinChannel(memberSocket, elsewhereChannel!.id)).toEqual({ ok: true });
    const memberSaw = recordServerEvents(memberSocket);
    const ownerSaw = recordServerEvents(ownerSocket);
    const strangerSaw = recordServerEvents(strangerSocket);

    const base = `/servers/${watched.id}`;
    const category = (await api(owner, 'POST', `${base}/categories`, { name: 'Games' })).body as Category;
    const channel = await createChannel(svc.url, owner, watched.id, { categoryId: category.id });
    const renamed = (
      await api(owner, 'PATCH', `${base}/channels/${channel.id}`, { name: 'lobby', cardColor: '#0984e3' })
    ).body;
    const layout = {
      id: channel.id,
      position: 3,
      categoryId: null,
      gridRow: 2,
      gridCol: 4,
      colSpan: 6,
      minHeight: 240,
    };
    await api(owner, 'PATCH', `${base}/channels/reorder`, { channels: [layout] });
    const recoloured = (await api(owner, 'PATCH', `${base}/categories/${category.id}`, { color: '#57F287' })).body;
    await api(owner, 'DELETE', `${base}/categories/${category.id}`);
    await api(owner, 'DELETE', `${base}/channels/${channel.id}`);
    await settle(memberSocket, ownerSocket, strangerSocket);

    const expected = [
      ['server:category_created', { serverId: watched.id, category }],
      ['server:channel_created', { serverId: watched.id, channel }],
      ['server:channel_updated', { serverId: watched.id, channel: renamed }],
      ['server:channels_reordered', { serverId: watched.id, updates: [layout] }],
      ['server:category_updated', { serverId: watched.id, category: recoloured }],
      ['server:category_deleted', { serverId: watched.id, categoryId: category.id }],
      ['server:channel_deleted', { serverId: watched.id, channelId: channel.id }],
    ];
    expect(memberSaw).toEqual(expected);
    expect(ownerSaw).toEqual(expected);
    expect(strangerSaw).toEqual([]);
  });
});

describe('server rooms follow membership at once', () => {
  it('puts a user who joins by invite into the server room before the answer arrives', async () => {
    const [owner, joiner] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    const server = await createServer(svc.url, owner);
    const socket = await connected(joiner);
    expect(await inRoom(`server:${server.id}`)).not.toContain(socket.id);

    expect((await api(joiner, 'POST', `/invites/${server.inviteCode}/join`)).status).toBe(200);

    expect(await inRoom(`server:${server.id}`)).toContain(socket.id);
    const seen = recordServerEvents(socket);
    await createChannel(svc.url, owner, server.id, { name: 'welcome' });
    await settle(socket);
    expect(seen.map(([name]) => name)).toEqual(['server:channel_created']);
  });

  it('puts the creator of a server into its room', async () => {
    const owner = await createUser(svc.url);
    const socket = await connected(owner);
    const server = await createServer(svc.url, owner);
    expect(await inRoom(`server:${server.id}`)).toContain(socket.id);
  });

  type Removal = (owner: CreatedUser, target: CreatedUser, serverId: string) => Promise<{ status: number }>;
  const removals: [string, Removal][] = [
    ['leaving', (_owner, target, serverId) => api(target, 'POST', `/servers/${serverId}/leave`)],
    ['a kick', (owner, target, serverId) => api(owner, 'POST', `/servers/${serverId}/kick/${target.user.id}`)],
    ['a ban', (owner, target, serverId) => api(owner, 'POST', `/servers/${serverId}/ban/${target.user.id}`)],
  ];

  it.each(removals)('takes the socket out of the server room and its channel rooms on %s', async (_case, remove) => {
    const [owner, target] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [target]);
    const [channel] = await listChannels(svc.url, owner, server.id);
    const socket = await connected(target);
    expect(await joinChannel(socket, channel!.id)).toEqual({ ok: true });
    expect(await inRoom(`server:${server.id}`)).toContain(socket.id);
    expect(await inRoom(`channel:${channel!.id}`)).toContain(socket.id);

    expect((await remove(owner, target, server.id)).status).toBe(200);

    expect(await inRoom(`server:${server.id}`)).not.toContain(socket.id);
    expect(await inRoom(`channel:${channel!.id}`)).not.toContain(socket.id);
    const seen = recordServerEvents(socket);
    await createChannel(svc.url, owner, server.id);
    await settle(socket);
    expect(seen).toEqual([]);
    expect(await joinChannel(socket, channel!.id)).toMatchObject({ ok: false });
  });

  it('empties the room of a deleted channel, and every room of a deleted server', async () => {
    const [owner, member] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    const [general] = await listChannels(svc.url, owner, server.id);
    const doomed = await createChannel(svc.url, owner, server.id);
    const sockets = await Promise.all([connected(owner), connected(member)]);
    for (const socket of sockets) {
      expect(await joinChannel(socket, general!.id)).toEqual({ ok: true });
      expect(await joinChannel(socket, doomed.id)).toEqual({ ok: true });
    }

    await api(owner, 'DELETE', `/servers/${server.id}/channels/${doomed.id}`);
    expect(await inRoom(`channel:${doomed.id}`)).toEqual([]);
    expect(await inRoom(`channel:${general!.id}`)).toHaveLength(2);

    await api(owner, 'DELETE', `/servers/${server.id}`);
    expect(await inRoom(`channel:${general!.id}`)).toEqual([]);
    expect(await inRoom(`server:${server.id}`)).toEqual([]);
  });
});
