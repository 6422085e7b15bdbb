import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Category, Channel, MyPermissions, PermissionKey, Role, Server } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { userApi } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';
import { NO_OVERRIDES, createChannel, createServer, joinAll, listChannels } from './support/communities.js';

let svc: TestService;
let owner: CreatedUser;
let alice: CreatedUser;
let bob: CreatedUser;
let stranger: CreatedUser;

beforeAll(async () => {
  svc = await startTestService();
  [owner, alice, bob, stranger] = await Promise.all([
    createUser(svc.url),
    createUser(svc.url),
    createUser(svc.url),
    createUser(svc.url),
  ]);
});

afterAll(async () => {
  await svc.close();
});

const { api, ok } = userApi(() => svc.url);

async function memberIdOf(serverId: string, userId: string): Promise<string> {
  const members = await ok<{ id: string; userId: string }[]>(owner, 'GET', `/servers/${serverId}/members`);
  return members.find((m) => m.userId === userId)!.id;
}

/** A role with the switches, given to the users (by the owner). */
async function roleWith(serverId: string, permissions: PermissionKey[], ...holders: CreatedUser[]): Promise<Role> {
  const map = Object.fromEntries(permissions.map((key) => [key, true]));
  const role = await ok<Role>(owner, 'POST', `/servers/${serverId}/roles`, { name: 'r', permissions: map });
  for (const user of holders) {
    await ok(
      owner,
      'POST',
      `/servers/${serverId}/roles/members/${await memberIdOf(serverId, user.user.id)}/roles/${role.id}`,
    );
  }
  return role;
}

async function freshServer(...members: CreatedUser[]): Promise<Server> {
  const server = await createServer(svc.url, owner);
  await joinAll(svc.url, owner, server.id, members);
  return server;
}

describe('roles', () => {
  it('creates roles just above the default one, highest listed first, with checked names and colours', async () => {
    const server = await freshServer();
    const first = await ok<Role>(owner, 'POST', `/servers/${server.id}/roles`, { name: '  Mods  ', color: '#1abc9c' });
    expect(first).toEqual({
      id: expect.any(String),
      name: 'Mods',
      color: '#1ABC9C',
      position: 1,
      isDefault: false,
      permissions: {},
    });
    const second = await ok<Role>(owner, 'POST', `/servers/${server.id}/roles`, {
      name: 'Helpers',
      permissions: { send_messages: true, kick_members: false },
    });
    expect(second).toMatchObject({ position: 1, color: '#99AAB5', permissions: { send_messages: true } });
    const roles = await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`);
    expect(roles.map((r) => [r.name, r.position, r.isDefault])).toEqual([
      ['Mods', 2, false],
      ['Helpers', 1, false],
      ['@everyone', 0, true],
    ]);

    for (const body of [
      { name: 'x'.repeat(51) },
      { name: '   ' },
      { name: 'ok', color: 'red' },
      { name: 'ok', permissions: { fly: true } },
      { name: 'ok', permissions: { manage_roles: 'yes' } },
    ]) {
      const res = await api(owner, 'POST', `/servers/${server.id}/roles`, body);
      expect({ body, status: res.status, code: res.body.code }).toEqual({
        body,
        status: 400,
        code: 'VALIDATION_FAILED',
      });
    }
  });

  it('keeps the default role: no rename, no delete, never given; its colour and switches change', async () => {
    const server = await freshServer(alice);
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    const member = await memberIdOf(server.id, alice.user.id);
    const refusals: [string, string, unknown][] = [
      ['PATCH', `/servers/${server.id}/roles/${everyone.id}`, { name: 'all' }],
      ['DELETE', `/servers/${server.id}/roles/${everyone.id}`, undefined],
      ['POST', `/servers/${server.id}/roles/members/${member}/roles/${everyone.id}`, undefined],
    ];
    for (const [method, path, body] of refusals) {
      const res = await api(owner, method, path, body);
      expect({ path, status: res.status, code: res.body.code }).toEqual({
        path,
        status: 400,
        code: 'DEFAULT_ROLE_LOCKED',
      });
    }
    const updated = await ok<Role>(owner, 'PATCH', `/servers/${server.id}/roles/${everyone.id}`, {
      name: '@everyone',
      color: '#E91E63',
      permissions: { read_messages: true },
    });
    expect(updated).toMatchObject({ name: '@everyone', color: '#E91E63', permissions: { read_messages: true } });
    // Sending is now off for everyone without another role.
    expect((await ok<MyPermissions>(alice, 'GET', `/servers/${server.id}/permissions/me`)).permissions).toEqual([
      'read_messages',
    ]);
  });

  it('gives and takes roles by member record, and deleting a role closes the gap', async () => {
    const server = await freshServer(alice);
    const low = await roleWith(server.id, ['kick_members'], alice);
    const high = await roleWith(server.id, []);
    let members = await ok<{ userId: string; roles: Role[] }[]>(owner, 'GET', `/servers/${server.id}/members`);
    expect(members.find((m) => m.userId === alice.user.id)!.roles.map((r) => r.id)).toEqual([low.id]);
    const me = await ok<MyPermissions>(alice, 'GET', `/servers/${server.id}/permissions/me`);
    expect(me.permissions).toContain('kick_members');

    await ok(
      owner,
      'DELETE',
      `/servers/${server.id}/roles/members/${await memberIdOf(server.id, alice.user.id)}/roles/${low.id}`,
    );
    members = await ok(owner, 'GET', `/servers/${server.id}/members`);
    expect(members.find((m) => m.userId === alice.user.id)!.roles).toEqual([]);

    await ok(owner, 'DELETE', `/servers/${server.id}/roles/${low.id}`);
    const roles = await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`);
    expect(roles.map((r) => [r.id, r.position])).toEqual([
      [high.id, 1],
      [expect.any(String), 0],
    ]);
    const gone = await api(owner, 'DELETE', `/servers/${server.id}/roles/${low.id}`);
    expect([gone.status, gone.body.code]).toEqual([404, 'ROLE_NOT_FOUND']);
  });

  it('reorders the roles from a full list, highest first, and refuses a partial or foreign one', async () => {
    const server = await freshServer();
    const a = await roleWith(server.id, []);
    const b = await roleWith(server.id, []);
    const c = await roleWith(server.id, []);
    await ok(owner, 'PATCH', `/servers/${server.id}/roles/reorder`, { roleIds: [a.id, c.id, b.id] });
    const roles = await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`);
    expect(roles.filter((r) => !r.isDefault).map((r) => [r.id, r.position])).toEqual([
      [a.id, 3],
      [c.id, 2],
      [b.id, 1],
    ]);
    for (const roleIds of [
      [a.id, b.id],
      [a.id, b.id, c.id, 'elsewhere'],
      [a.id, a.id, b.id],
    ]) {
      const res = await api(owner, 'PATCH', `/servers/${server.id}/roles/reorder`, { roleIds });
      expect([res.status, res.body.code]).toEqual([404, 'ROLE_NOT_FOUND']);
    }
  });
});

describe('guarded endpoints', () => {
  // [permission, what a holder may do: method, path, body] for a fresh server and a fresh target user.
  const groups: [
    PermissionKey,
    (server: Server, target: CreatedUser, channel: Channel) => [string, string, unknown],
  ][] = [
    ['manage_server', (s) => ['PATCH', `/servers/${s.id}`, { name: 'Renamed' }]],
    ['manage_server', (s) => ['GET', `/servers/${s.id}/invites`, undefined]],
    ['manage_channels', (s) => ['POST', `/servers/${s.id}/channels`, { name: 'new', type: 'TEXT' }]],
    ['manage_channels', (s, _t, c) => ['PATCH', `/servers/${s.id}/channels/${c.id}`, { name: 'renamed' }]],
    ['manage_channels', (s) => ['POST', `/servers/${s.id}/categories`, { name: 'Games' }]],
    ['manage_roles', (s) => ['POST', `/servers/${s.id}/roles`, { name: 'New' }]],
    ['manage_roles', (s, _t, c) => ['GET', `/servers/${s.id}/channels/${c.id}/permissions`, undefined]],
    ['kick_members', (s, t) => ['POST', `/servers/${s.id}/kick/${t.user.id}`, undefined]],
    ['ban_members', (s, t) => ['POST', `/servers/${s.id}/ban/${t.user.id}`, undefined]],
  ];

  it.each(groups)(
    '%s: refused without it (403 with a message), allowed with it, a stranger refused',
    async (permission, request) => {
      const target = await createUser(svc.url);
      const server = await freshServer(alice, target);
      const channel = await createChannel(svc.url, owner, server.id);
      const [method, path, body] = request(server, target, channel);

      const without = await api(alice, method, path, body);
      expect([without.status, without.body.code, without.body.message]).toEqual([
        403,
        'MISSING_PERMISSION',
        'You do not have permission to do this',
      ]);
      const outsider = await api(stranger, method, path, body);
      expect([outsider.status, outsider.body.code]).toEqual([403, 'NOT_A_MEMBER']);

      await roleWith(server.id, [permission], alice);
      const allowed = await api(alice, method, path, body);
      expect(allowed.status).toBe(200);
    },
  );

  it('leaves deleting the server to the owner, whatever roles say', async () => {
    const server = await freshServer(alice);
    await roleWith(server.id, ['manage_server', 'manage_channels', 'manage_roles'], alice);
    const res = await api(alice, 'DELETE', `/servers/${server.id}`);
    expect([res.status, res.body.code]).toEqual([403, 'OWNER_ONLY']);
  });
});

describe('hierarchy', () => {
  it('lets nobody manage a member or role at or above their own highest role', async () => {
    const server = await freshServer(alice, bob);
    // A new role goes just above the default one: the last made is the lowest.
    const senior = await roleWith(server.id, [], bob);
    const mod = await roleWith(server.id, ['manage_roles', 'kick_members', 'ban_members', 'manage_server'], alice);
    const junior = await roleWith(server.id, []);
    const bobMember = await memberIdOf(server.id, bob.user.id);
    const aliceMember = await memberIdOf(server.id, alice.user.id);

    const refused: [string, string, string, unknown][] = [
      ['kick a higher member', 'POST', `/servers/${server.id}/kick/${bob.user.id}`, undefined],
      ['ban a higher member', 'POST', `/servers/${server.id}/ban/${bob.user.id}`, undefined],
      ["set a higher member's nickname", 'PATCH', `/servers/${server.id}/members/${bob.user.id}`, { nickname: 'x' }],
      [
        'give a lower role to a higher member',
        'POST',
        `/servers/${server.id}/roles/members/${bobMember}/roles/${junior.id}`,
        undefined,
      ],
      ['edit her own role', 'PATCH', `/servers/${server.id}/roles/${mod.id}`, { name: 'Boss' }],
      ['edit a higher role', 'PATCH', `/servers/${server.id}/roles/${senior.id}`, { name: 'Boss' }],
      ['delete a higher role', 'DELETE', `/servers/${server.id}/roles/${senior.id}`, undefined],
      [
        'give herself a role',
        'POST',
        `/servers/${server.id}/roles/members/${aliceMember}/roles/${junior.id}`,
        undefined,
      ],
      [
        'move a role above her own',
        'PATCH',
        `/servers/${server.id}/roles/reorder`,
        { roleIds: [junior.id, senior.id, mod.id] },
      ],
      ['override a higher role', 'PUT', `/servers/${server.id}/categories/x/permissions/${senior.id}`, {}],
    ];
    for (const [what, method, path, body] of refused) {
      const res = await api(alice, method, path, body);
      expect({ what, status: res.status, code: res.body.code }).toEqual({ what, status: 403, code: 'ROLE_HIERARCHY' });
    }
    const owner_ = await api(alice, 'POST', `/servers/${server.id}/kick/${owner.user.id}`);
    expect([owner_.status, owner_.body.code]).toEqual([400, 'CANNOT_MODERATE_OWNER']);

    // Below her: allowed.
    await ok(alice, 'PATCH', `/servers/${server.id}/roles/${junior.id}`, {
      name: 'Trial',
      permissions: { kick_members: true },
    });
    // A switch she does not hold cannot be handed out.
    const escalate = await api(alice, 'PATCH', `/servers/${server.id}/roles/${junior.id}`, {
      permissions: { voice_merge: true },
    });
    expect([escalate.status, escalate.body.code]).toEqual([403, 'MISSING_PERMISSION']);

    // The owner outranks everyone; once bob is below alice she may act on him.
    await ok(owner, 'DELETE', `/servers/${server.id}/roles/members/${bobMember}/roles/${senior.id}`);
    await ok(alice, 'POST', `/servers/${server.id}/roles/members/${bobMember}/roles/${junior.id}`);
    await ok(alice, 'POST', `/servers/${server.id}/kick/${bob.user.id}`);
  });
});

describe('channel and category overrides', () => {
  const nine = NO_OVERRIDES;

  it('hides a channel whose read_messages is denied, and a role allow brings it back', async () => {
    const server = await freshServer(alice, bob);
    const secret = await createChannel(svc.url, owner, server.id, { name: 'secret' });
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    const stored = await ok(owner, 'PUT', `/servers/${server.id}/channels/${secret.id}/permissions/${everyone.id}`, {
      ...nine,
      readMessages: 'DENY',
    });
    expect(stored).toEqual({ ...nine, readMessages: 'DENY', roleId: everyone.id, channelId: secret.id });
    expect(await ok(owner, 'GET', `/servers/${server.id}/channels/${secret.id}/permissions`)).toEqual([stored]);

    const names = async (user: CreatedUser) => (await listChannels(svc.url, user, server.id)).map((c) => c.name);
    expect(await names(alice)).toEqual(['general']);
    expect(await names(owner)).toEqual(['general', 'secret']);
    const me = await ok<MyPermissions>(alice, 'GET', `/servers/${server.id}/permissions/me`);
    expect(Object.keys(me.channels)).not.toContain(secret.id);

    const insiders = await roleWith(server.id, [], bob);
    await ok(owner, 'PUT', `/servers/${server.id}/channels/${secret.id}/permissions/${insiders.id}`, {
      ...nine,
      readMessages: 'ALLOW',
    });
    expect(await names(bob)).toEqual(['general', 'secret']);
    expect(await names(alice)).toEqual(['general']);

    await ok(owner, 'DELETE', `/servers/${server.id}/channels/${secret.id}/permissions/${everyone.id}`);
    expect(await names(alice)).toEqual(['general', 'secret']);
  });

  it('applies a category override to its channels under their own, and lists the visible categories', async () => {
    const server = await freshServer(alice);
    const staff = await ok<Category>(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Staff' });
    const open = await ok<Category>(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Open' });
    const desk = await createChannel(svc.url, owner, server.id, { name: 'desk', categoryId: staff.id });
    await createChannel(svc.url, owner, server.id, { name: 'lobby', categoryId: staff.id });
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    await ok(owner, 'PUT', `/servers/${server.id}/categories/${staff.id}/permissions/${everyone.id}`, {
      ...nine,
      readMessages: 'DENY',
    });
    const names = async () => (await listChannels(svc.url, alice, server.id)).map((c) => c.name).sort();
    expect(await names()).toEqual(['general']);
    const visible = await ok<Category[]>(alice, 'GET', `/servers/${server.id}/categories/visible`);
    expect(visible.map((c) => c.id)).toEqual([open.id]);

    // The channel's own allow reopens one channel of the hidden category.
    await ok(owner, 'PUT', `/servers/${server.id}/channels/${desk.id}/permissions/${everyone.id}`, {
      ...nine,
      readMessages: 'ALLOW',
    });
    expect(await names()).toEqual(['desk', 'general']);
  });

  it('checks who sets overrides and what they hold', async () => {
    const server = await freshServer(alice);
    const channel = await createChannel(svc.url, owner, server.id);
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    const path = `/servers/${server.id}/channels/${channel.id}/permissions/${everyone.id}`;
    const member = await api(alice, 'PUT', path, nine);
    expect([member.status, member.body.code]).toEqual([403, 'MISSING_PERMISSION']);
    const outsider = await api(stranger, 'PUT', path, nine);
    expect([outsider.status, outsider.body.code]).toEqual([403, 'NOT_A_MEMBER']);
    for (const body of [{ ...nine, readMessages: 'MAYBE' }, { readMessages: 'DENY' }, { ...nine, fly: 'ALLOW' }]) {
      const res = await api(owner, 'PUT', path, body);
      expect([res.status, res.body.code]).toEqual([400, 'VALIDATION_FAILED']);
    }
    const unknownRole = await api(owner, 'PUT', `/servers/${server.id}/channels/${channel.id}/permissions/nope`, nine);
    expect([unknownRole.status, unknownRole.body.code]).toEqual([404, 'ROLE_NOT_FOUND']);
    const unknownChannel = await api(
      owner,
      'PUT',
      `/servers/${server.id}/channels/nope/permissions/${everyone.id}`,
      nine,
    );
    expect([unknownChannel.status, unknownChannel.body.code]).toEqual([404, 'CHANNEL_NOT_FOUND']);
  });
});
