import crypto from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { ServerToClientEvents } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { createServer, joinAll } from './support/communities.js';
import { userApi } from './support/http.js';
import { connected, openSocket, type ClientSocket } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';

let svc: TestService;
const open: ClientSocket[] = [];
const { api, ok } = userApi(() => svc.url);

beforeAll(async () => {
  svc = await startTestService();
});
afterEach(() => {
  for (const s of open.splice(0)) s.disconnect();
});
afterAll(async () => {
  await svc?.close();
});

/** Collects the payloads of one event a socket hears. */
function record<E extends 'user:status' | 'user:activity'>(
  socket: ClientSocket,
  event: E,
): Parameters<ServerToClientEvents[E]>[0][] {
  const seen: Parameters<ServerToClientEvents[E]>[0][] = [];
  (socket.on as (ev: string, fn: (payload: never) => void) => void)(event, (payload) => seen.push(payload));
  return seen;
}

async function waitFor(check: () => boolean | Promise<boolean>, what: string, limitMs = 5000): Promise<void> {
  const started = Date.now();
  while (!(await check())) {
    if (Date.now() - started > limitMs) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

/** Waits until events in flight have reached the sockets: one acknowledged round trip each. */
async function settle(...sockets: ClientSocket[]): Promise<void> {
  await Promise.all(
    sockets.filter((s) => s.connected).map((s) => s.timeout(5000).emitWithAck('channel:join', { channelId: 'x' })),
  );
}

/** Two users sharing a server, plus a stranger who shares nothing with them. */
async function trio(): Promise<{ user: CreatedUser; member: CreatedUser; stranger: CreatedUser; serverId: string }> {
  const [user, member, stranger] = await Promise.all([createUser(svc.url), createUser(svc.url), createUser(svc.url)]);
  const server = await createServer(svc.url, member);
  await joinAll(svc.url, member, server.id, [user]);
  return { user, member, stranger, serverId: server.id };
}

const statusesOf = (seen: { userId: string; status: string }[], userId: string): string[] =>
  seen.filter((s) => s.userId === userId).map((s) => s.status);

const cardStatus = async (viewer: CreatedUser, user: CreatedUser): Promise<string> =>
  (await ok(viewer, 'GET', `/users/${user.user.id}`)).status;

describe('presence across connections', () => {
  it('keeps a user online while a second device stays connected', async () => {
    const { user, member } = await trio();
    const watcher = await connected(svc.url, member, open);
    const heard = record(watcher, 'user:status');
    const first = await connected(svc.url, user, open);
    const second = await connected(svc.url, user, open);
    await waitFor(() => statusesOf(heard, user.user.id).length === 1, 'online');

    first.disconnect();
    await settle(watcher, second);
    expect(statusesOf(heard, user.user.id)).toEqual(['ONLINE']);
    expect(await cardStatus(member, user)).toBe('ONLINE');

    second.disconnect();
    await waitFor(() => statusesOf(heard, user.user.id).length === 2, 'offline');
    expect(statusesOf(heard, user.user.id)).toEqual(['ONLINE', 'OFFLINE']);
    expect(await cardStatus(member, user)).toBe('OFFLINE');
  });

  it('shows an invisible user offline to others while they keep working', async () => {
    const { user, member, serverId } = await trio();
    const watcher = await connected(svc.url, member, open);
    const heard = record(watcher, 'user:status');
    const heardActivity = record(watcher, 'user:activity');
    const own = await connected(svc.url, user, open);
    const ownHeard = record(own, 'user:status');
    const ownActivity = record(own, 'user:activity');
    await waitFor(() => statusesOf(heard, user.user.id).length === 1, 'online');

    const answer = await ok(user, 'PATCH', `/users/${user.user.id}`, { status: 'OFFLINE' });
    expect(answer.status).toBe('OFFLINE');
    await waitFor(() => statusesOf(heard, user.user.id).length === 2, 'offline');
    // Idle and a game neither reveal the user nor reach the others; the user still hears their own.
    own.emit('presence:update', { status: 'IDLE', auto: true });
    own.emit('presence:activity', { activity: 'Valorant', details: 'Playing Valorant' });
    await waitFor(() => ownActivity.length === 1, 'own activity');
    // A further device of the invisible user announces nothing either.
    await connected(svc.url, user, open);
    await settle(watcher, own);

    expect(statusesOf(heard, user.user.id)).toEqual(['ONLINE', 'OFFLINE']);
    expect(heardActivity).toEqual([]);
    // (The own "ONLINE" of the start may arrive after listening began, through Redis.)
    expect(statusesOf(ownHeard, user.user.id).filter((s) => s !== 'ONLINE')).toEqual(['OFFLINE']);
    const members = await ok(member, 'GET', `/servers/${serverId}/members`);
    const row = members.find((m: { userId: string }) => m.userId === user.user.id);
    expect(row.user).toMatchObject({ status: 'OFFLINE', currentActivity: null });
    expect(await ok(member, 'GET', `/users/${user.user.id}`)).toMatchObject({
      status: 'OFFLINE',
      currentActivity: null,
    });
  });

  it('shows "IN_GAME" while a user who chose "ONLINE" reports a game, and keeps other choices', async () => {
    const { user, member } = await trio();
    const watcher = await connected(svc.url, member, open);
    const heard = record(watcher, 'user:status');
    const activities = record(watcher, 'user:activity');
    const own = await connected(svc.url, user, open);
    await waitFor(() => statusesOf(heard, user.user.id).length === 1, 'online');

    own.emit('presence:activity', { activity: 'Valorant', details: 'Playing Valorant' });
    await waitFor(() => statusesOf(heard, user.user.id).length === 2, 'in game');
    expect(await ok(member, 'GET', `/users/${user.user.id}`)).toMatchObject({
      status: 'IN_GAME',
      currentActivity: 'Valorant',
      currentActivityDetails: 'Playing Valorant',
    });
    // The client's idle watcher never beats a running game.
    own.emit('presence:update', { status: 'IDLE', auto: true });
    own.emit('presence:activity', { activity: null, details: null });
    await waitFor(() => activities.length === 2, 'game ended');
    await ok(user, 'PATCH', '/users/me', { status: 'DO_NOT_DISTURB' });
    own.emit('presence:activity', { activity: 'Dota 2', details: 'Playing Dota 2' });
    await waitFor(() => activities.length === 3, 'second game');
    await settle(watcher);

    // The idle that came during the game shows once the game has ended.
    expect(statusesOf(heard, user.user.id)).toEqual(['ONLINE', 'IN_GAME', 'IDLE', 'DO_NOT_DISTURB']);
    expect(activities.map((a) => a.activity)).toEqual(['Valorant', null, 'Dota 2']);
  });
});

describe('who hears presence', () => {
  it('announces status and activity to co-members and conversation members, never to strangers', async () => {
    const { user, member, stranger } = await trio();
    const peer = await createUser(svc.url);
    const now = new Date().toISOString();
    const dmId = crypto.randomUUID();
    await svc.app.db.insertInto('dm_channels').values({ id: dmId, created_at: now, updated_at: now }).execute();
    await svc.app.db
      .insertInto('dm_channel_members')
      .values([user, peer].map((p) => ({ dm_channel_id: dmId, user_id: p.user.id, joined_at: now })))
      .execute();
    const listeners = await Promise.all([member, peer, stranger].map((u) => connected(svc.url, u, open)));
    const statuses = listeners.map((s) => record(s, 'user:status'));
    const activities = listeners.map((s) => record(s, 'user:activity'));

    const own = await connected(svc.url, user, open);
    own.emit('presence:activity', { activity: 'Valorant', details: 'Playing Valorant' });
    await waitFor(() => activities[0]!.length === 1 && activities[1]!.length === 1, 'activity');
    own.disconnect();
    // Going offline is announced as a status and a cleared activity; across processes they may land
    // apart, so both are awaited for both listeners before the stranger's silence is judged.
    await waitFor(
      () => [0, 1].every((i) => statusesOf(statuses[i]!, user.user.id).length === 3 && activities[i]!.length === 2),
      'offline',
    );
    await settle(...listeners);

    expect(statuses.map((s) => statusesOf(s, user.user.id))).toEqual([
      ['ONLINE', 'IN_GAME', 'OFFLINE'],
      ['ONLINE', 'IN_GAME', 'OFFLINE'],
      [],
    ]);
    expect(activities.map((a) => a.length)).toEqual([2, 2, 0]);
  });

  it('answers the card and music of a user only to those who can see them', async () => {
    const { user, member, stranger } = await trio();
    await connected(svc.url, user, open);
    const cases: [CreatedUser, string, number][] = [
      [member, `/users/${user.user.id}`, 200],
      [user, '/users/me', 200],
      [stranger, `/users/${user.user.id}`, 404],
      [member, '/users/no-such-user', 404],
      [stranger, `/platforms/spotify/users/${user.user.id}/activity`, 404],
      [member, `/platforms/spotify/users/${user.user.id}/activity`, 200],
      [member, `/platforms/napster/users/${user.user.id}/activity`, 400],
    ];
    for (const [viewer, path, status] of cases) {
      expect([path, (await api(viewer, 'GET', path)).status]).toEqual([path, status]);
    }
    expect((await api({ accessToken: '' }, 'GET', `/users/${user.user.id}`)).status).toBe(401);
  });
});

describe('status and custom status requests', () => {
  it('refuses another user id and malformed bodies, and stores what is valid', async () => {
    const { user, member } = await trio();
    const self = `/users/${user.user.id}`;
    const cases: [string, string, unknown, number, string?][] = [
      ['PATCH', `/users/${member.user.id}`, { status: 'IDLE' }, 403, 'You can only change your own status'],
      ['PATCH', self, { status: 'IN_GAME' }, 400, 'status must be one of'],
      ['PATCH', self, {}, 400, 'status is required'],
      ['PATCH', self, 'ONLINE', 400],
      ['PATCH', '/users/me/status', { customStatus: 'x'.repeat(129) }, 400, 'at most 128'],
      ['PATCH', '/users/me/status', { customStatus: 5 }, 400, 'customStatus must be a text or null'],
      ['PATCH', '/users/me/status', {}, 400, 'customStatus is required'],
    ];
    for (const [method, path, body, status, message] of cases) {
      const res = await api(user, method, path, body);
      expect([path, body, res.status]).toEqual([path, body, status]);
      if (message) expect(JSON.stringify(res.body.message)).toContain(message);
    }
    const row = await svc.app.db
      .selectFrom('users')
      .select('status')
      .where('id', '=', member.user.id)
      .executeTakeFirst();
    expect(row?.status).toBe('ONLINE');

    const stored: [unknown, string | null][] = [
      ['  brb  ', 'brb'],
      ['y'.repeat(128), 'y'.repeat(128)],
      ['    ', null],
      [null, null],
    ];
    for (const [customStatus, expected] of stored) {
      expect(await ok(user, 'PATCH', '/users/me/status', { customStatus })).toEqual({ customStatus: expected });
      expect((await ok(member, 'GET', self)).customStatus).toBe(expected);
    }
    expect((await ok(user, 'PATCH', self, { status: 'DO_NOT_DISTURB' })).status).toBe('DO_NOT_DISTURB');
    expect((await ok(user, 'GET', '/auth/me')).status).toBe('DO_NOT_DISTURB');
  });
});

describe('music activity through the local stand-in', () => {
  it('reports what the user plays, advancing within the track, and nothing while they appear offline', async () => {
    const { user, member } = await trio();
    const track = { title: 'Song', artist: 'Band', album: 'Record', durationMs: 1000, progressMs: 900 };
    const own = await connected(svc.url, user, open);
    await ok(user, 'PUT', '/dev/platforms/spotify/now-playing', track);
    const path = `/platforms/spotify/users/${user.user.id}/activity`;

    const first = (await ok(member, 'GET', path)).activity;
    expect(first).toMatchObject({
      gameName: 'Song',
      details: 'Band',
      state: 'Record',
      isPlaying: true,
      durationMs: 1000,
    });
    await new Promise((r) => setTimeout(r, 150));
    const later = (await ok(member, 'GET', path)).activity;
    expect(later.progressMs).toBe(1000);
    expect((await ok(member, 'GET', `/platforms/youtube_music/users/${user.user.id}/activity`)).activity).toBeNull();
    expect((await ok(user, 'GET', '/platforms/spotify/activity')).activity.gameName).toBe('Song');

    const bad: [unknown, string][] = [
      [{ ...track, progressMs: 2000 }, 'progressMs must not pass durationMs'],
      [{ title: '', durationMs: 10 }, 'title must not be empty'],
      [{ ...track, trackUrl: 'javascript:alert(1)' }, 'trackUrl must be an http(s) address'],
    ];
    for (const [body, message] of bad) {
      const res = await api(user, 'PUT', '/dev/platforms/spotify/now-playing', body);
      expect([res.status, JSON.stringify(res.body.message)]).toEqual([400, expect.stringContaining(message)]);
    }

    own.disconnect();
    await waitFor(async () => (await cardStatus(member, user)) === 'OFFLINE', 'offline');
    expect((await ok(member, 'GET', path)).activity).toBeNull();
  });
});

describe('connections that go quiet', () => {
  let quick: TestService;
  beforeAll(async () => {
    quick = await startTestService({
      realtimePingIntervalMs: 100,
      realtimePingTimeoutMs: 100,
      presenceHeartbeatTimeoutMs: 400,
    });
  });
  afterAll(async () => {
    await quick?.close();
  });

  it('takes a user offline when their client dies without a disconnect or stops its heartbeats', async () => {
    const users = await Promise.all([0, 1, 2].map(() => createUser(quick.url)));
    const [watcherUser, crashed, silent] = users as [CreatedUser, CreatedUser, CreatedUser];
    const server = await createServer(quick.url, watcherUser);
    await joinAll(quick.url, watcherUser, server.id, [crashed, silent]);
    const watcher = await openSocket(quick.url, watcherUser, open);
    const keepBeating = setInterval(() => watcher.emit('presence:heartbeat'), 50);
    try {
      const heard = record(watcher, 'user:status');
      await new Promise((r) => setTimeout(r, 20));
      const crashing = await openSocket(quick.url, crashed, open);
      await openSocket(quick.url, silent, open);
      const beat = setInterval(() => crashing.emit('presence:heartbeat'), 50);
      await waitFor(() => statusesOf(heard, crashed.user.id).includes('ONLINE'), 'online');
      // The client process is gone: nothing more leaves it, not even a close.
      clearInterval(beat);
      (crashing.io.engine as unknown as { sendPacket: () => void }).sendPacket = () => undefined;

      await waitFor(() => statusesOf(heard, crashed.user.id).includes('OFFLINE'), 'crashed client offline');
      await waitFor(() => statusesOf(heard, silent.user.id).includes('OFFLINE'), 'silent client offline');
      expect(watcher.connected).toBe(true);
      expect(await quick.app.realtime.presence.isOnline(watcherUser.user.id)).toBe(true);
    } finally {
      clearInterval(keepBeating);
    }
  });
});
