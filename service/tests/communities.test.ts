import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Category, Channel, Member, Server } from '@kavrim/contract';
import { inviteRefusal } from '../src/communities/inviteRules.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';
import { createChannel, createInvite, createServer, joinAll, listChannels } from './support/communities.js';

let svc: TestService;
let owner: CreatedUser;
let member: CreatedUser;
let stranger: CreatedUser;

beforeAll(async () => {
  svc = await startTestService();
  [owner, member, stranger] = await Promise.all([createUser(svc.url), createUser(svc.url), createUser(svc.url)]);
});

afterAll(async () => {
  await svc.close();
});

const api = (user: CreatedUser, method: string, path: string, body?: unknown) =>
  call(svc.url, method, path, { token: user.accessToken, body });

async function serverOf(user: CreatedUser, serverId: string): Promise<Server> {
  return (await api(user, 'GET', `/servers/${serverId}`)).body as Server;
}

describe('servers', () => {
  it('makes the creator owner and only member, with a default role, a standing code and a first channel', async () => {
    const res = await api(owner, 'POST', '/servers', {
      name: '  Raid Night  ',
      description: 'Weekly raids',
      isPublic: false,
    });
    expect(res.status).toBe(200);
    const server = res.body as Server;
    expect(server).toEqual({
      id: expect.any(String),
      name: 'Raid Night',
      description: 'Weekly raids',
      iconUrl: null,
      ownerId: owner.user.id,
      inviteCode: expect.stringMatching(/^[A-Za-z0-9]{6,10}$/),
      memberCount: 1,
      isPublic: false,
      createdAt: expect.any(String),
      boostLevel: 0,
      boostCount: 0,
      customBackgroundUrl: '',
      customBackgroundSize: 100,
      activeBackgroundId: null,
      activeChannelFrameId: null,
    });

    const mine = (await api(owner, 'GET', '/servers/my')).body as Server[];
    expect(mine.map((s) => s.id)).toContain(server.id);
    const members = (await api(owner, 'GET', `/servers/${server.id}/members`)).body as Member[];
    expect(members).toEqual([
      expect.objectContaining({ userId: owner.user.id, serverId: server.id, nickname: null, roles: [] }),
    ]);
    const roles = await svc.app.db.selectFrom('roles').selectAll().where('server_id', '=', server.id).execute();
    expect(roles).toEqual([expect.objectContaining({ name: '@everyone', is_default: 1, position: 0 })]);
    expect((await listChannels(svc.url, owner, server.id)).map((c) => [c.name, c.type])).toEqual([['general', 'TEXT']]);
  });

  it('lets the owner update the server and answers the updated record', async () => {
    const server = await createServer(svc.url, owner);
    const res = await api(owner, 'PATCH', `/servers/${server.id}`, {
      name: 'Renamed',
      description: '',
      iconUrl: 'media/uploads/icon.png',
      customBackgroundUrl: 'media/uploads/bg.png',
      customBackgroundSize: 150,
    });
    expect(res.status).toBe(200);
    expect(res.body).toMatchObject({
      name: 'Renamed',
      description: null,
      iconUrl: 'media/uploads/icon.png',
      customBackgroundUrl: 'media/uploads/bg.png',
      customBackgroundSize: 150,
    });
  });

  it('lists public servers in discovery, filtered by the search text', async () => {
    const visible = await createServer(svc.url, owner, { name: 'Valorant TR 100%', isPublic: true });
    const hidden = await createServer(svc.url, owner, { name: 'Valorant secret', isPublic: false });
    const found = (await api(stranger, 'GET', '/servers/discover?q=valorant%20tr%20100%25&unknown=1')).body as Server[];
    expect(found.map((s) => s.id)).toEqual([visible.id]);
    const all = (await api(stranger, 'GET', '/servers/discover?limit=50')).body as Server[];
    expect(all.map((s) => s.id)).not.toContain(hidden.id);
  });

  it('lets members leave but not the owner', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    expect((await serverOf(owner, server.id)).memberCount).toBe(2);

    expect(await api(owner, 'POST', `/servers/${server.id}/leave`)).toMatchObject({
      status: 400,
      body: { code: 'OWNER_CANNOT_LEAVE' },
    });
    expect((await api(member, 'POST', `/servers/${server.id}/leave`)).status).toBe(200);
    expect((await serverOf(owner, server.id)).memberCount).toBe(1);
    expect((await api(member, 'GET', '/servers/my')).body.map((s: Server) => s.id)).not.toContain(server.id);
  });

  it('deletes the server with everything under it', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    const category = (await api(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Games' })).body as Category;
    await createChannel(svc.url, owner, server.id, { categoryId: category.id });
    await createInvite(svc.url, owner, server.id);
    await api(owner, 'POST', `/servers/${server.id}/ban/${stranger.user.id}`);

    expect((await api(owner, 'DELETE', `/servers/${server.id}`)).status).toBe(200);

    const left = await Promise.all(
      (['channels', 'categories', 'server_members', 'invites', 'server_bans', 'roles'] as const).map(async (table) => [
        table,
        (await svc.app.db.selectFrom(table).select('server_id').where('server_id', '=', server.id).execute()).length,
      ]),
    );
    expect(Object.fromEntries(left)).toEqual({
      channels: 0,
      categories: 0,
      server_members: 0,
      invites: 0,
      server_bans: 0,
      roles: 0,
    });
    expect((await api(owner, 'GET', `/servers/${server.id}`)).status).toBe(404);
  });
});

describe('validation', () => {
  it.each([
    ['an empty name', { name: '   ' }, ['name must not be empty']],
    ['a name of 101 characters', { name: 'x'.repeat(101) }, ['name must be at most 100 characters']],
    [
      'a missing name and a wrong isPublic',
      { isPublic: 'yes' },
      ['name is required', 'isPublic must be true or false'],
    ],
  ])('refuses a server with %s', async (_case, body, message) => {
    expect(await api(owner, 'POST', '/servers', body)).toMatchObject({
      status: 400,
      body: { statusCode: 400, code: 'VALIDATION_FAILED', message },
    });
  });

  it.each([
    ['a name of 101 characters', { name: 'x'.repeat(101) }, 'name must be at most 100 characters'],
    ['a topic of 501 characters', { topic: 'x'.repeat(501) }, 'topic must be at most 500 characters'],
    ['colSpan 0', { colSpan: 0 }, 'colSpan must be at least 1'],
    ['colSpan 10', { colSpan: 10 }, 'colSpan must be at most 9'],
    ['colSpan 2.5', { colSpan: 2.5 }, 'colSpan must be a whole number'],
    ['a card colour that is a word', { cardColor: 'red' }, 'cardColor must be a colour as #rrggbb'],
    ['a text colour without #', { textColor: 'ffffff' }, 'textColor must be a colour as #rrggbb'],
    ['an icon of two emoji', { icon: '🎮🎯' }, 'icon must be a single emoji'],
    ['an icon that is a letter', { icon: 'a' }, 'icon must be a single emoji'],
  ])('refuses a channel change with %s', async (_case, body, message) => {
    const server = await createServer(svc.url, owner);
    const [channel] = await listChannels(svc.url, owner, server.id);
    expect(await api(owner, 'PATCH', `/servers/${server.id}/channels/${channel!.id}`, body)).toMatchObject({
      status: 400,
      body: { message: [message] },
    });
  });

  it('refuses an unknown channel type, an unknown invite expiry and broken JSON with 400s', async () => {
    const server = await createServer(svc.url, owner);
    expect(await api(owner, 'POST', `/servers/${server.id}/channels`, { name: 'x', type: 'STAGE' })).toMatchObject({
      status: 400,
      body: { message: ['type must be one of TEXT, VOICE, VIDEO, ANNOUNCEMENT, BOARD'] },
    });
    expect(await api(owner, 'POST', `/servers/${server.id}/invites`, { expiresIn: '2d', maxUses: 0 })).toMatchObject({
      status: 400,
      body: { message: ['expiresIn must be one of 1h, 24h, 7d, never', 'maxUses must be at least 1'] },
    });
    const broken = await call(svc.url, 'POST', '/servers', {
      token: owner.accessToken,
      rawBody: '{"name":',
      headers: { 'content-type': 'application/json' },
    });
    expect(broken).toMatchObject({ status: 400, body: { code: 'MALFORMED_BODY' } });
  });
  it('answers malformed input with 400s, never a 500', async () => {
    const server = await createServer(svc.url, owner);
    const [channel] = await listChannels(svc.url, owner, server.id);
    const base = `/servers/${server.id}`;
    const cases: [string, string, unknown][] = [
      ['POST', '/servers', ['not', 'an', 'object']],
      ['POST', '/servers', 'just text'],
      ['PATCH', base, { customBackgroundSize: '150', iconUrl: 'javascript:alert(1)' }],
      ['PATCH', base, { iconUrl: 'media/../../etc/passwd' }],
      ['PATCH', `${base}/channels/reorder`, { channels: null }],
      ['PATCH', `${base}/channels/reorder`, { channels: [{ id: 42, gridCol: 10 }] }],
      ['PATCH', `${base}/categories/reorder`, { categories: [{ id: 'x' }] }],
      ['PATCH', `${base}/channels/${channel!.id}`, { minHeight: 1e12, name: null }],
      ['PATCH', `${base}/members/${owner.user.id}`, { nickname: 7 }],
      ['POST', `${base}/categories`, { name: 'x', color: 'rgb(1,2,3)' }],
      ['GET', `/servers/discover?limit=-1&offset=x`, undefined],
    ];
    for (const [method, path, body] of cases) {
      const res = await api(owner, method, path, body);
      expect({ method, path, status: res.status, isList: Array.isArray(res.body.message) }).toEqual({
        method,
        path,
        status: 400,
        isList: true,
      });
    }
    // An over-long id is refused by the router itself.
    expect((await api(owner, 'GET', `/servers/${'x'.repeat(500)}`)).status).toBe(414);
  });
});

describe('invites', () => {
  it('answers the invite information of a created invite and of the standing code', async () => {
    const server = await createServer(svc.url, owner, { name: 'Lounge', description: 'Chill' });
    const invite = await createInvite(svc.url, owner, server.id, { expiresIn: '1h', maxUses: 5 });
    expect(invite).toEqual({
      id: expect.any(String),
      code: expect.stringMatching(/^[A-Za-z0-9]{6,10}$/),
      serverId: server.id,
      createdById: owner.user.id,
      maxUses: 5,
      uses: 0,
      expiresAt: expect.any(String),
      createdAt: expect.any(String),
    });
    const lifetime = Date.parse(invite.expiresAt!) - Date.parse(invite.createdAt);
    expect(Math.abs(lifetime - 3_600_000)).toBeLessThan(5_000);

    const info = await api(stranger, 'GET', `/invites/${invite.code}`);
    expect(info.body).toEqual({
      valid: true,
      code: invite.code,
      expiresAt: invite.expiresAt,
      maxUses: 5,
      uses: 0,
      server: { id: server.id, name: 'Lounge', description: 'Chill', iconUrl: null, memberCount: 1 },
    });
    const standing = await api(stranger, 'GET', `/invites/${server.inviteCode}`);
    expect(standing.body).toMatchObject({ code: server.inviteCode, maxUses: null, server: { id: server.id } });
  });

  it('joins through the standing code and answers the joined server', async () => {
    const server = await createServer(svc.url, owner);
    const joiner = await createUser(svc.url);
    const res = await api(joiner, 'POST', `/invites/${server.inviteCode}/join`);
    expect(res).toMatchObject({ status: 200, body: { id: server.id, memberCount: 2 } });
  });

  type Arrange = (serverId: string, code: string, joiner: CreatedUser) => Promise<void>;
  const expire: Arrange = async (_serverId, code) => {
    await svc.app.db
      .updateTable('invites')
      .set({ expires_at: new Date(Date.now() - 1000).toISOString() })
      .where('code', '=', code)
      .execute();
  };
  const useUp: Arrange = async (_serverId, code) => {
    await api(await createUser(svc.url), 'POST', `/invites/${code}/join`);
  };
  const joinFirst: Arrange = async (_serverId, code, joiner) => {
    await api(joiner, 'POST', `/invites/${code}/join`);
  };
  const ban: Arrange = async (serverId, _code, joiner) => {
    await api(owner, 'POST', `/servers/${serverId}/ban/${joiner.user.id}`);
  };

  it.each<[string, Arrange, number, string, string]>([
    ['an expired invite', expire, 400, 'INVITE_EXPIRED', 'Invite has expired'],
    ['a used-up invite', useUp, 400, 'INVITE_MAX_USES', 'Invite has reached maximum uses'],
    ['a user who is already a member', joinFirst, 409, 'ALREADY_MEMBER', 'Already a member'],
    ['a banned user', ban, 403, 'BANNED', 'You are banned from this server'],
  ])('refuses %s', async (_case, arrange, status, code, message) => {
    const server = await createServer(svc.url, owner);
    const invite = await createInvite(svc.url, owner, server.id, { maxUses: 1 });
    const joiner = await createUser(svc.url);
    await arrange(server.id, invite.code, joiner);
    const before = await serverOf(owner, server.id);

    const res = await api(joiner, 'POST', `/invites/${invite.code}/join`);

    expect(res.body).toEqual({ statusCode: status, code, message });
    expect(res.status).toBe(status);
    expect((await serverOf(owner, server.id)).memberCount).toBe(before.memberCount);
  });

  it('shows the same refusal at lookup for expired and used-up invites', async () => {
    const server = await createServer(svc.url, owner);
    const expired = await createInvite(svc.url, owner, server.id);
    await expire(server.id, expired.code, stranger);
    const usedUp = await createInvite(svc.url, owner, server.id, { maxUses: 1 });
    await useUp(server.id, usedUp.code, stranger);
    expect((await api(stranger, 'GET', `/invites/${expired.code}`)).body.message).toBe('Invite has expired');
    expect((await api(stranger, 'GET', `/invites/${usedUp.code}`)).body.message).toBe(
      'Invite has reached maximum uses',
    );
  });

  it('keeps a banned user out through every invite, the standing code included', async () => {
    const server = await createServer(svc.url, owner);
    const banned = await createUser(svc.url);
    await joinAll(svc.url, owner, server.id, [banned]);
    expect((await api(owner, 'POST', `/servers/${server.id}/ban/${banned.user.id}`)).status).toBe(200);
    expect((await serverOf(owner, server.id)).memberCount).toBe(1);
    const fresh = await createInvite(svc.url, owner, server.id, { expiresIn: 'never' });
    for (const code of [server.inviteCode!, fresh.code]) {
      expect((await api(banned, 'POST', `/invites/${code}/join`)).body.code).toBe('BANNED');
    }
  });

  it('lets exactly one of two users in through a one-use invite', async () => {
    const server = await createServer(svc.url, owner);
    const invite = await createInvite(svc.url, owner, server.id, { maxUses: 1 });
    const [a, b] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    const answers = await Promise.all([a, b].map((user) => api(user, 'POST', `/invites/${invite.code}/join`)));
    expect(answers.map((r) => r.status).sort()).toEqual([200, 400]);
    expect(answers.find((r) => r.status === 400)!.body.message).toBe('Invite has reached maximum uses');
    const row = await svc.app.db
      .selectFrom('invites')
      .select('uses')
      .where('id', '=', invite.id)
      .executeTakeFirstOrThrow();
    expect(row.uses).toBe(1);
    expect((await serverOf(owner, server.id)).memberCount).toBe(2);
  });

  it('keeps the member count exact under many joins and leaves at once', async () => {
    const server = await createServer(svc.url, owner);
    const users = await Promise.all(Array.from({ length: 8 }, () => createUser(svc.url)));
    const invite = await createInvite(svc.url, owner, server.id, { expiresIn: 'never' });
    await Promise.all(users.map((u) => api(u, 'POST', `/invites/${invite.code}/join`)));
    await Promise.all([
      ...users.slice(0, 4).map((u) => api(u, 'POST', `/servers/${server.id}/leave`)),
      ...users.slice(0, 4).map((u) => api(u, 'POST', `/servers/${server.id}/leave`)),
      ...users.slice(4).map((u) => api(u, 'POST', `/invites/${invite.code}/join`)),
    ]);
    const rows = await svc.app.db
      .selectFrom('server_members')
      .select('id')
      .where('server_id', '=', server.id)
      .execute();
    expect(rows).toHaveLength(5);
    expect((await serverOf(owner, server.id)).memberCount).toBe(5);
  });

  it('answers 404 for unknown and malformed codes', async () => {
    for (const code of ['ZZZZZZZZ', 'abc', 'has-dash1']) {
      expect((await api(stranger, 'GET', `/invites/${code}`)).status).toBe(404);
      expect((await api(stranger, 'POST', `/invites/${code}/join`)).status).toBe(404);
    }
  });

  it.each([
    ['usable', { expiresAt: null, maxUses: null, uses: 40 }, null],
    ['one millisecond before expiry', { expiresAt: '2030-01-01T00:00:00.001Z', maxUses: null, uses: 0 }, null],
    ['at the expiry instant', { expiresAt: '2030-01-01T00:00:00.000Z', maxUses: null, uses: 0 }, 'INVITE_EXPIRED'],
    ['with uses below the limit', { expiresAt: null, maxUses: 2, uses: 1 }, null],
    ['with uses at the limit', { expiresAt: null, maxUses: 2, uses: 2 }, 'INVITE_MAX_USES'],
  ])('judges an invite %s', (_case, limits, refusal) => {
    expect(inviteRefusal(limits, new Date('2030-01-01T00:00:00.000Z'))).toBe(refusal);
  });
});

describe('members', () => {
  it('lists members with user records and lets each set their own nickname', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    expect(
      (await api(member, 'PATCH', `/servers/${server.id}/members/${member.user.id}`, { nickname: 'Ace' })).status,
    ).toBe(200);
    expect(
      (await api(member, 'PATCH', `/servers/${server.id}/members/${owner.user.id}`, { nickname: 'Boss' })).status,
    ).toBe(403);

    const members = (await api(member, 'GET', `/servers/${server.id}/members`)).body as Member[];
    expect(members.map((m) => [m.userId, m.nickname])).toEqual([
      [owner.user.id, null],
      [member.user.id, 'Ace'],
    ]);
    expect(members[1]!.user).toEqual({
      id: member.user.id,
      username: member.user.username,
      displayName: member.user.displayName,
      avatarUrl: null,
      status: 'OFFLINE',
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
  });

  it('lets the owner kick a member, who may come back by invite', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    expect((await api(owner, 'POST', `/servers/${server.id}/kick/${member.user.id}`)).status).toBe(200);
    expect((await serverOf(owner, server.id)).memberCount).toBe(1);
    expect((await api(member, 'GET', `/servers/${server.id}`)).status).toBe(403);
    expect((await api(owner, 'POST', `/servers/${server.id}/kick/${member.user.id}`)).body.code).toBe(
      'MEMBER_NOT_FOUND',
    );
    await joinAll(svc.url, owner, server.id, [member]);
    expect((await serverOf(owner, server.id)).memberCount).toBe(2);
  });

  it('never kicks or bans the owner', async () => {
    const server = await createServer(svc.url, owner);
    for (const action of ['kick', 'ban']) {
      expect((await api(owner, 'POST', `/servers/${server.id}/${action}/${owner.user.id}`)).body.code).toBe(
        'CANNOT_MODERATE_OWNER',
      );
    }
  });
});

describe('owner-only changes', () => {
  let server: Server;
  let channel: Channel;
  let category: Category;
  let invite: { id: string };

  beforeAll(async () => {
    server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    channel = await createChannel(svc.url, owner, server.id);
    category = (await api(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Games' })).body as Category;
    invite = await createInvite(svc.url, owner, server.id);
  });

  const changes = (): [string, string, string, unknown][] => [
    ['update the server', 'PATCH', `/servers/${server.id}`, { name: 'Mine now' }],
    ['delete the server', 'DELETE', `/servers/${server.id}`, undefined],
    ['kick a member', 'POST', `/servers/${server.id}/kick/${owner.user.id}`, undefined],
    ['ban a user', 'POST', `/servers/${server.id}/ban/${stranger.user.id}`, undefined],
    ['list invites', 'GET', `/servers/${server.id}/invites`, undefined],
    ["revoke another member's invite", 'DELETE', `/servers/${server.id}/invites/${invite.id}`, undefined],
    ['create a channel', 'POST', `/servers/${server.id}/channels`, { name: 'x', type: 'TEXT' }],
    ['update a channel', 'PATCH', `/servers/${server.id}/channels/${channel.id}`, { name: 'x' }],
    ['delete a channel', 'DELETE', `/servers/${server.id}/channels/${channel.id}`, undefined],
    ['save the layout', 'PATCH', `/servers/${server.id}/channels/reorder`, { channels: [] }],
    ['create a category', 'POST', `/servers/${server.id}/categories`, { name: 'x' }],
    ['update a category', 'PATCH', `/servers/${server.id}/categories/${category.id}`, { name: 'x' }],
    ['delete a category', 'DELETE', `/servers/${server.id}/categories/${category.id}`, undefined],
    ['reorder categories', 'PATCH', `/servers/${server.id}/categories/reorder`, { categories: [] }],
  ];

  it('refuses every change to a member without roles, and changes nothing', async () => {
    for (const [what, method, path, body] of changes()) {
      const res = await api(member, method, path, body);
      const code = what === 'delete the server' ? 'OWNER_ONLY' : 'MISSING_PERMISSION';
      expect({ what, status: res.status, code: res.body.code }).toEqual({ what, status: 403, code });
    }
    expect(await listChannels(svc.url, owner, server.id)).toContainEqual(
      expect.objectContaining({ id: channel.id, name: 'chat' }),
    );
    expect((await serverOf(owner, server.id)).memberCount).toBe(2);
  });

  it('refuses everything under the server to a non-member, without data', async () => {
    const reads: [string, string][] = [
      ['GET', `/servers/${server.id}`],
      ['GET', `/servers/${server.id}/members`],
      ['GET', `/servers/${server.id}/channels`],
      ['GET', `/servers/${server.id}/categories`],
      ['POST', `/servers/${server.id}/invites`],
      ['POST', `/servers/${server.id}/leave`],
      ['PATCH', `/servers/${server.id}/members/${stranger.user.id}`],
      ['GET', `/channels/${channel.id}/messages`],
      ['GET', `/voice/channels/${channel.id}/participants`],
      ['GET', `/voice/server/${server.id}/participants`],
    ];
    for (const [method, path] of [...reads, ...changes().map(([, m, p]) => [m, p] as [string, string])]) {
      const res = await api(stranger, method, path, method === 'GET' ? undefined : {});
      expect({ path, method, status: res.status, body: res.body }).toEqual({
        path,
        method,
        status: 403,
        body: { statusCode: 403, code: 'NOT_A_MEMBER', message: 'You are not a member of this server' },
      });
    }
    expect((await api(stranger, 'GET', '/servers/no-such-server/channels')).status).toBe(404);
    expect((await call(svc.url, 'GET', `/servers/${server.id}/channels`)).status).toBe(401);
  });
});

describe('channels and categories', () => {
  it('creates channels at the end of their group and announces nothing to strangers', async () => {
    const server = await createServer(svc.url, owner);
    const games = (await api(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Games', color: '#5865F2' }))
      .body as Category;
    expect(games).toEqual({
      id: expect.any(String),
      serverId: server.id,
      name: 'Games',
      color: '#5865F2',
      position: 0,
    });
    const board = await createChannel(svc.url, owner, server.id, {
      name: 'ideas',
      type: 'BOARD',
      categoryId: games.id,
      topic: 'Post ideas',
    });
    expect(board).toEqual({
      id: expect.any(String),
      serverId: server.id,
      name: 'ideas',
      type: 'BOARD',
      topic: 'Post ideas',
      position: 0,
      categoryId: games.id,
      category: games,
      icon: null,
      cardColor: null,
      textColor: null,
      frameEffect: null,
      gridRow: null,
      gridCol: null,
      colSpan: null,
      minHeight: null,
      createdAt: expect.any(String),
    });
    const voice = await createChannel(svc.url, owner, server.id, { name: 'Voice', type: 'VOICE' });
    expect(voice.position).toBe(1);
    const other = await createServer(svc.url, owner);
    const foreign = (await api(owner, 'POST', `/servers/${other.id}/categories`, { name: 'Elsewhere' }))
      .body as Category;
    expect(
      (await api(owner, 'POST', `/servers/${server.id}/channels`, { name: 'x', type: 'TEXT', categoryId: foreign.id }))
        .body.code,
    ).toBe('CATEGORY_NOT_FOUND');
  });

  it('updates the look of a channel and resets it with null', async () => {
    const server = await createServer(svc.url, owner);
    const channel = await createChannel(svc.url, owner, server.id);
    const path = `/servers/${server.id}/channels/${channel.id}`;
    const set = await api(owner, 'PATCH', path, {
      icon: '🛡️',
      cardColor: '#6c5ce7',
      textColor: '#00b894',
      colSpan: 9,
      minHeight: 240,
      topic: 'Strategy',
    });
    expect(set.body).toMatchObject({
      icon: '🛡️',
      cardColor: '#6c5ce7',
      textColor: '#00b894',
      colSpan: 9,
      minHeight: 240,
      topic: 'Strategy',
    });
    const reset = await api(owner, 'PATCH', path, { icon: null, cardColor: null, textColor: null });
    expect(reset.body).toMatchObject({ icon: null, cardColor: null, textColor: null, colSpan: 9, topic: 'Strategy' });
  });

  it('saves a whole layout, and a layout naming a foreign channel changes nothing', async () => {
    const server = await createServer(svc.url, owner);
    const games = (await api(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Games' })).body as Category;
    const [general] = await listChannels(svc.url, owner, server.id);
    const chat = await createChannel(svc.url, owner, server.id);
    const layout = [
      { id: general!.id, position: 1, categoryId: games.id, gridRow: 1, gridCol: 4, colSpan: 6, minHeight: 160 },
      { id: chat.id, position: 0, categoryId: null, gridRow: 2, gridCol: 1, colSpan: null, minHeight: null },
    ];
    expect((await api(owner, 'PATCH', `/servers/${server.id}/channels/reorder`, { channels: layout })).status).toBe(
      200,
    );
    const saved = await listChannels(svc.url, owner, server.id);
    expect(
      saved.map((c) => ({
        id: c.id,
        position: c.position,
        categoryId: c.categoryId,
        gridRow: c.gridRow,
        gridCol: c.gridCol,
        colSpan: c.colSpan,
        minHeight: c.minHeight,
      })),
    ).toEqual([layout[1], layout[0]]);

    const foreign = (await listChannels(svc.url, owner, (await createServer(svc.url, owner)).id))[0]!;
    const mixed = [
      { ...layout[0]!, gridRow: 5, gridCol: 1 },
      { ...layout[1]!, id: foreign.id },
    ];
    expect((await api(owner, 'PATCH', `/servers/${server.id}/channels/reorder`, { channels: mixed })).body.code).toBe(
      'LAYOUT_UNKNOWN_ITEM',
    );
    const duplicated = [layout[0], { ...layout[0]!, gridRow: 7 }];
    expect((await api(owner, 'PATCH', `/servers/${server.id}/channels/reorder`, { channels: duplicated })).status).toBe(
      400,
    );
    expect(await listChannels(svc.url, owner, server.id)).toEqual(saved);
    expect((await listChannels(svc.url, owner, foreign.serverId))[0]).toEqual(foreign);
  });

  it('deletes a category and leaves its channels uncategorised', async () => {
    const server = await createServer(svc.url, owner);
    const games = (await api(owner, 'POST', `/servers/${server.id}/categories`, { name: 'Games' })).body as Category;
    const channel = await createChannel(svc.url, owner, server.id, { categoryId: games.id });
    expect((await api(owner, 'DELETE', `/servers/${server.id}/categories/${games.id}`)).status).toBe(200);
    expect((await api(owner, 'GET', `/servers/${server.id}/categories`)).body).toEqual([]);
    const after = (await listChannels(svc.url, owner, server.id)).find((c) => c.id === channel.id);
    expect(after).toMatchObject({ categoryId: null, category: null });
  });

  it('reorders categories', async () => {
    const server = await createServer(svc.url, owner);
    const [a, b] = await Promise.all(
      ['A', 'B'].map(
        async (name) => (await api(owner, 'POST', `/servers/${server.id}/categories`, { name })).body as Category,
      ),
    );
    expect(a!.position).not.toBe(b!.position); // created at once, numbered apart
    const res = await api(owner, 'PATCH', `/servers/${server.id}/categories/reorder`, {
      categories: [
        { id: a!.id, position: b!.position },
        { id: b!.id, position: a!.position },
      ],
    });
    expect(res.status).toBe(200);
    const listed = (await api(owner, 'GET', `/servers/${server.id}/categories`)).body as Category[];
    expect(listed.map((c) => c.name)).toEqual(a!.position < b!.position ? ['B', 'A'] : ['A', 'B']);
  });

  it('answers members an empty message page and empty voice rosters', async () => {
    const server = await createServer(svc.url, owner);
    await joinAll(svc.url, owner, server.id, [member]);
    const [general] = await listChannels(svc.url, owner, server.id);
    const voice = await createChannel(svc.url, owner, server.id, { name: 'Voice', type: 'VOICE' });
    expect((await api(member, 'GET', `/channels/${general!.id}/messages?limit=5`)).body).toEqual({
      messages: [],
      nextCursor: null,
      hasMore: false,
    });
    expect((await api(member, 'GET', `/channels/${general!.id}/messages?limit=nope`)).status).toBe(400);
    expect((await api(member, 'GET', `/voice/channels/${voice.id}/participants`)).body).toEqual([]);
    expect((await api(member, 'GET', `/voice/server/${server.id}/participants`)).body).toEqual({ [voice.id]: [] });
    expect((await api(member, 'GET', '/channels/no-such-channel/messages')).status).toBe(404);
  });
});
