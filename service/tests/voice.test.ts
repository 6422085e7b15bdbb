import crypto from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { AccessToken } from 'livekit-server-sdk';
import type { Channel, Role, Server, VoiceToken } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call, userApi } from './support/http.js';
import { type ClientSocket, connected as connectedSocket, joinChannel } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { NO_OVERRIDES, createChannel, createServer, joinAll } from './support/communities.js';

const MEDIA_KEYS = { apiKey: 'test-key', apiSecret: 'test-secret-that-is-long-enough-for-hs256' };

let svc: TestService;
let owner: CreatedUser;
let alice: CreatedUser;
let bob: CreatedUser;
let stranger: CreatedUser;
const open: ClientSocket[] = [];

beforeAll(async () => {
  svc = await startTestService({ mediaKeys: MEDIA_KEYS, mediaUrl: 'ws://127.0.0.1:7880' });
  const user = () => createUser(svc.url);
  [owner, alice, bob, stranger] = await Promise.all([user(), user(), user(), user()]);
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

const { api, ok } = userApi(() => svc.url);
const connected = (user: CreatedUser): Promise<ClientSocket> => connectedSocket(svc.url, user, open);

/** A server of `owner` with alice and bob as members and two voice rooms. */
async function world(): Promise<{ server: Server; lobby: Channel; games: Channel }> {
  const server = await createServer(svc.url, owner);
  await joinAll(svc.url, owner, server.id, [alice, bob]);
  const lobby = await createChannel(svc.url, owner, server.id, { name: 'lobby', type: 'VOICE' });
  const games = await createChannel(svc.url, owner, server.id, { name: 'games', type: 'VOICE' });
  return { server, lobby, games };
}

function record(socket: ClientSocket): [string, unknown][] {
  const seen: [string, unknown][] = [];
  socket.onAny((event: string, payload: unknown) => {
    if (event.startsWith('voice:')) seen.push([event, payload]);
  });
  return seen;
}

const roster = (user: CreatedUser, channelId: string) =>
  ok<string[]>(user, 'GET', `/voice/channels/${channelId}/participants`);

function videoGrant(token: string): { room: string; canPublish: boolean; canPublishSources: string[] } {
  const payload = JSON.parse(Buffer.from(token.split('.')[1]!, 'base64url').toString('utf8')) as {
    video: { room: string; canPublish: boolean; canPublishSources?: string[] };
    sub: string;
  };
  return { ...payload.video, canPublishSources: payload.video.canPublishSources ?? [] };
}

describe('voice tokens', () => {
  it.each([
    ['the default switches', {}, 200, ['microphone', 'camera', 'screen_share', 'screen_share_audio']],
    ['speaking denied', { speakVoice: 'DENY' }, 200, ['screen_share', 'screen_share_audio']],
    ['sharing denied', { shareScreen: 'DENY' }, 200, ['microphone', 'camera']],
    ['speaking and sharing denied', { speakVoice: 'DENY', shareScreen: 'DENY' }, 200, []],
    ['connecting denied', { connectVoice: 'DENY' }, 403, null],
    ['reading denied', { readMessages: 'DENY' }, 403, null],
  ] as const)('follow the channel switches: %s', async (_name, override, status, sources) => {
    const { server, lobby } = await world();
    const roles = await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`);
    const everyone = roles.find((r) => r.position === 0)!;
    await ok(owner, 'PUT', `/servers/${server.id}/channels/${lobby.id}/permissions/${everyone.id}`, {
      ...NO_OVERRIDES,
      ...override,
    });
    const res = await api(alice, 'POST', '/voice/token', { channelId: lobby.id });
    expect(res.status).toBe(status);
    if (status !== 200) return;
    const answer = res.body as VoiceToken;
    expect(answer).toMatchObject({ configured: true, url: 'ws://127.0.0.1:7880' });
    expect(answer.qualityLimits.maxAudioBitrate).toBe(64000);
    const grant = videoGrant(answer.token);
    expect(grant.room).toBe(`channel-${lobby.id}`);
    expect([...grant.canPublishSources].sort()).toEqual([...sources].sort());
    expect(grant.canPublish).toBe(sources.length > 0);
    // The owner holds every switch whatever the overrides say.
    const own = videoGrant((await ok<VoiceToken>(owner, 'POST', '/voice/token', { channelId: lobby.id })).token);
    expect(own.canPublishSources).toHaveLength(4);
  });

  it('answers "not configured" without a media server, and refuses bad requests', async () => {
    const bare = await startTestService({ mediaKeys: null });
    try {
      const [user] = await Promise.all([createUser(bare.url)]);
      const server = await createServer(bare.url, user!);
      const room = await createChannel(bare.url, user!, server.id, { name: 'v', type: 'VOICE' });
      const text = await createChannel(bare.url, user!, server.id, { name: 't', type: 'TEXT' });
      const tokenOf = (body: unknown) => call(bare.url, 'POST', '/voice/token', { token: user!.accessToken, body });
      expect((await tokenOf({ channelId: room.id })).body).toMatchObject({ configured: false, token: '' });
      for (const [body, status] of [
        [{}, 400],
        [{ channelId: 5 }, 400],
        [{ channelId: text.id }, 400],
        [{ channelId: 'nope' }, 404],
      ] as const) {
        const res = await tokenOf(body);
        expect(res.status, JSON.stringify(body)).toBe(status);
        expect(res.body.message).toBeTruthy();
      }
    } finally {
      await bare.close();
    }
  });
});

describe('voice rosters', () => {
  it('keeps one room per user and tells every member of the server', async () => {
    const { server, lobby, games } = await world();
    const watcher = await connected(bob);
    const seen = record(watcher);
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`); // a rejoin after a reconnection
    await ok(owner, 'POST', `/voice/channels/${lobby.id}/join`);
    expect(await roster(bob, lobby.id)).toEqual([alice.user.id, owner.user.id]);
    await ok(alice, 'POST', `/voice/channels/${games.id}/join`);
    expect(await ok(bob, 'GET', `/voice/server/${server.id}/participants`)).toEqual({
      [lobby.id]: [owner.user.id],
      [games.id]: [alice.user.id],
    });
    await ok(alice, 'DELETE', `/voice/channels/${games.id}/leave`);
    await ok(alice, 'DELETE', `/voice/channels/${games.id}/leave`); // leaving twice is fine
    await joinChannel(watcher, 'settle');
    await vi.waitFor(() => expect(seen).toHaveLength(5));
    expect(seen).toEqual([
      ['voice:user_joined', { channelId: lobby.id, userId: alice.user.id }],
      ['voice:user_joined', { channelId: lobby.id, userId: owner.user.id }],
      ['voice:user_left', { channelId: lobby.id, userId: alice.user.id }],
      ['voice:user_joined', { channelId: games.id, userId: alice.user.id }],
      ['voice:user_left', { channelId: games.id, userId: alice.user.id }],
    ]);
  });

  it('drops a user whose connection is killed without a disconnect', async () => {
    const { lobby } = await world();
    const socket = await connected(alice);
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    const watcher = await connected(bob);
    const seen = record(watcher);
    // The transport goes away under Socket.IO: no disconnect packet is ever sent.
    socket.io.engine.close();
    await vi.waitFor(() => expect(seen).toEqual([['voice:user_left', { channelId: lobby.id, userId: alice.user.id }]]));
    expect(await roster(bob, lobby.id)).toEqual([]);
  });

  it('keeps a user who still has another connection open', async () => {
    const { lobby } = await world();
    const first = await connected(alice);
    await connected(alice);
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    first.io.engine.close();
    await joinChannel(await connected(bob), 'settle');
    expect(await roster(bob, lobby.id)).toEqual([alice.user.id]);
  });

  it('drops a user whose media connection ended, when the media server signs the news', async () => {
    const { lobby } = await world();
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    const body = JSON.stringify({
      event: 'participant_left',
      room: { name: `channel-${lobby.id}` },
      participant: { identity: alice.user.id },
    });
    const signed = async (secret: string) => {
      const token = new AccessToken(MEDIA_KEYS.apiKey, secret);
      token.sha256 = crypto.createHash('sha256').update(body).digest('base64');
      return token.toJwt();
    };
    const post = async (authorization?: string) =>
      call(svc.url, 'POST', '/voice/webhook', {
        rawBody: body,
        headers: { 'content-type': 'application/webhook+json', ...(authorization ? { authorization } : {}) },
      });
    expect((await post()).status).toBe(403);
    expect((await post(await signed('someone-elses-secret-of-enough-length'))).status).toBe(403);
    expect(await roster(bob, lobby.id)).toEqual([alice.user.id]);
    expect((await post(await signed(MEDIA_KEYS.apiSecret))).status).toBe(200);
    expect(await roster(bob, lobby.id)).toEqual([]);
  });

  it('refuses strangers at every door', async () => {
    const { server, lobby } = await world();
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    const doors: [string, string, unknown?][] = [
      ['POST', '/voice/token', { channelId: lobby.id }],
      ['POST', `/voice/channels/${lobby.id}/join`],
      ['GET', `/voice/channels/${lobby.id}/participants`],
      ['GET', `/voice/server/${server.id}/participants`],
      ['POST', `/voice/channels/${lobby.id}/mute-user`, { userId: alice.user.id }],
      ['POST', `/voice/channels/${lobby.id}/kick-user`, { userId: alice.user.id }],
    ];
    for (const [method, path, body] of doors) {
      const res = await api(stranger, method, path, body);
      expect(res.status, `${method} ${path}`).toBe(403);
      expect(res.body.code).toBe('NOT_A_MEMBER');
      expect((await call(svc.url, method, path, { body })).status, `${method} ${path} signed out`).toBe(401);
    }
    expect(await roster(bob, lobby.id)).toEqual([alice.user.id]);
  });
});

describe('voice moderation', () => {
  it('is refused to members without the switch and allowed to the owner and to moderators', async () => {
    const { server, lobby, games } = await world();
    await ok(alice, 'POST', `/voice/channels/${lobby.id}/join`);
    const attempts = [
      ['POST', `/voice/channels/${games.id}/move-user`, { targetUserId: alice.user.id, fromChannelId: lobby.id }],
      ['POST', `/voice/channels/${lobby.id}/mute-user`, { userId: alice.user.id }],
      ['POST', `/voice/channels/${lobby.id}/kick-user`, { userId: alice.user.id }],
    ] as const;
    for (const [method, path, body] of attempts) {
      const res = await api(bob, method, path, body);
      expect(res.status, path).toBe(403);
      expect(res.body.code).toBe('MISSING_PERMISSION');
    }
    expect(await roster(bob, lobby.id)).toEqual([alice.user.id]);

    // Bob becomes a moderator; the owner watches.
    const role = await ok<Role>(owner, 'POST', `/servers/${server.id}/roles`, {
      name: 'Mods',
      permissions: { kick_members: true },
    });
    const members = await ok<{ id: string; userId: string }[]>(owner, 'GET', `/servers/${server.id}/members`);
    const bobMember = members.find((m) => m.userId === bob.user.id)!;
    await ok(owner, 'POST', `/servers/${server.id}/roles/members/${bobMember.id}/roles/${role.id}`);
    const watcher = await connected(owner);
    const seen = record(watcher);

    await ok(bob, 'POST', `/voice/channels/${games.id}/move-user`, {
      targetUserId: alice.user.id,
      fromChannelId: lobby.id,
    });
    expect(await roster(owner, games.id)).toEqual([alice.user.id]);
    await ok(bob, 'POST', `/voice/channels/${games.id}/mute-user`, { userId: alice.user.id });
    // A user who is not in the named room cannot be acted on there.
    expect((await api(bob, 'POST', `/voice/channels/${lobby.id}/kick-user`, { userId: alice.user.id })).status).toBe(
      400,
    );
    await ok(owner, 'POST', `/voice/channels/${games.id}/kick-user`, { userId: alice.user.id });
    expect(await roster(owner, games.id)).toEqual([]);
    // Nobody moderates the owner.
    await ok(owner, 'POST', `/voice/channels/${lobby.id}/join`);
    const res = await api(bob, 'POST', `/voice/channels/${lobby.id}/kick-user`, { userId: owner.user.id });
    expect(res.body.code).toBe('CANNOT_MODERATE_OWNER');

    // The owner's socket also hears the room it left in an earlier test's server: keep this server's.
    const thisServer = () =>
      seen.filter(([, payload]) => {
        const text = JSON.stringify(payload);
        return !text.includes('hannelId') || text.includes(lobby.id) || text.includes(games.id);
      });
    await vi.waitFor(() => expect(thisServer()).toHaveLength(4));
    expect(thisServer()).toEqual([
      ['voice:user_moved', { userId: alice.user.id, fromChannelId: lobby.id, toChannelId: games.id }],
      ['voice:user_server_muted', { userId: alice.user.id }],
      ['voice:user_kicked', { channelId: games.id, userId: alice.user.id }],
      ['voice:user_joined', { channelId: lobby.id, userId: owner.user.id }],
    ]);
  });
});
