import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Role } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { userApi } from './support/http.js';
import { type ClientSocket, connected as connectedSocket, joinChannel } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { NO_OVERRIDES, createChannel, createServer, joinAll } from './support/communities.js';

let svc: TestService;
let owner: CreatedUser;
let alice: CreatedUser;
const open: ClientSocket[] = [];

beforeAll(async () => {
  svc = await startTestService();
  [owner, alice] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

const { ok } = userApi(() => svc.url);

const connected = (user: CreatedUser): Promise<ClientSocket> => connectedSocket(svc.url, user, open);

/** Every event a socket receives whose name starts with "server:", as [name, payload]. */
function record(socket: ClientSocket): [string, Record<string, unknown>][] {
  const seen: [string, Record<string, unknown>][] = [];
  socket.onAny((event: string, payload: Record<string, unknown>) => {
    if (event.startsWith('server:')) seen.push([event, payload]);
  });
  return seen;
}

async function settle(...sockets: ClientSocket[]): Promise<void> {
  await Promise.all(sockets.map((s) => joinChannel(s, 'settle')));
}

async function inRoom(room: string): Promise<string[]> {
  return (await svc.app.realtime.io.in(room).fetchSockets()).map((s) => s.id);
}

describe('roles and overrides over realtime', () => {
  it('tells every member about role changes and assignments', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [alice]);
    const socket = await connected(alice);
    const seen = record(socket);
    const role = await ok<Role>(owner, 'POST', `/servers/${server.id}/roles`, { name: 'Mods' });
    await ok(owner, 'PATCH', `/servers/${server.id}/roles/${role.id}`, { permissions: { kick_members: true } });
    const members = await ok<{ id: string; userId: string }[]>(owner, 'GET', `/servers/${server.id}/members`);
    const memberId = members.find((m) => m.userId === alice.user.id)!.id;
    await ok(owner, 'POST', `/servers/${server.id}/roles/members/${memberId}/roles/${role.id}`);
    await ok(owner, 'DELETE', `/servers/${server.id}/roles/${role.id}`);
    await settle(socket);
    expect(seen.map(([name]) => name)).toEqual([
      'server:role_created',
      'server:role_updated',
      'server:member_roles_updated',
      'server:role_deleted',
    ]);
    expect(seen[1]![1]).toMatchObject({
      serverId: server.id,
      role: { id: role.id, permissions: { kick_members: true } },
    });
    expect(seen[2]![1]).toMatchObject({ memberId, userId: alice.user.id, roles: [{ id: role.id, name: 'Mods' }] });
  });

  it('takes a member who loses read access out of the channel room at once, and hides the channel events', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [alice]);
    const channel = await createChannel(svc.url, owner, server.id, { name: 'secret' });
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    const socket = await connected(alice);
    expect(await joinChannel(socket, channel.id)).toEqual({ ok: true });
    const seen = record(socket);
    let fromChannel = 0;
    socket.on('typing:start', () => fromChannel++);

    const path = `/servers/${server.id}/channels/${channel.id}/permissions/${everyone.id}`;
    await ok(owner, 'PUT', path, { ...NO_OVERRIDES, readMessages: 'DENY' });
    // Gone before the answer arrived.
    expect(await inRoom(`channel:${channel.id}`)).not.toContain(socket.id);
    expect((await joinChannel(socket, channel.id)).ok).toBe(false);
    svc.app.realtime.toChannel(channel.id).emit('typing:start', { channelId: channel.id, username: 'x' });
    await ok(owner, 'PATCH', `/servers/${server.id}/channels/${channel.id}`, { name: 'renamed' });
    await settle(socket);
    expect(seen.map(([name, payload]) => [name, payload.channelId ?? null])).toEqual([
      ['server:channel_deleted', channel.id],
      ['server:permissions_updated', null],
    ]);
    expect(fromChannel).toBe(0);

    seen.length = 0;
    await ok(owner, 'DELETE', path);
    await settle(socket);
    expect(seen.map(([name]) => name)).toEqual(['server:channel_created', 'server:permissions_updated']);
    expect(seen[0]![1]).toMatchObject({ channel: { id: channel.id, name: 'renamed' } });
    expect(await joinChannel(socket, channel.id)).toEqual({ ok: true });
  });
});
