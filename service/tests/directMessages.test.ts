import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { DmChannel, Message, MessagePage, ServerEventName } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { userApi } from './support/http.js';
import { type ClientSocket, connected } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';

let svc: TestService;
let users: CreatedUser[];
let a: CreatedUser, b: CreatedUser, c: CreatedUser, d: CreatedUser, e: CreatedUser, f: CreatedUser;
let stranger: CreatedUser;
const open: ClientSocket[] = [];
const { api, ok } = userApi(() => svc.url);

beforeAll(async () => {
  svc = await startTestService();
  users = await Promise.all(Array.from({ length: 7 }, () => createUser(svc.url)));
  [a, b, c, d, e, f, stranger] = users as [
    CreatedUser,
    CreatedUser,
    CreatedUser,
    CreatedUser,
    CreatedUser,
    CreatedUser,
    CreatedUser,
  ];
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

const idOf = (u: CreatedUser) => u.user.id;
const group = (by: CreatedUser, others: CreatedUser[]) =>
  ok<DmChannel>(by, 'POST', '/dm/group', { targetUserIds: others.map(idOf) });
const sendDm = (by: CreatedUser, dmId: string, content: string) =>
  ok<Message>(by, 'POST', `/dm/${dmId}/messages`, { content });
const listOf = async (user: CreatedUser) => ok<DmChannel[]>(user, 'GET', '/dm');
const entry = async (user: CreatedUser, dmId: string) => (await listOf(user)).find((x) => x.id === dmId);

/** Resolves with the first `event` the socket hears (or fails after 5 s). */
function next<E extends ServerEventName>(socket: ClientSocket, event: E): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${event}`)), 5000);
    socket.once(event as 'dm:new', (payload: unknown) => {
      clearTimeout(timer);
      resolve(payload);
    });
  });
}

describe('one-to-one conversations', () => {
  it('open or create answers one conversation to both sides, even for many opens at once', async () => {
    const [x, y] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    const opens = await Promise.all(
      Array.from({ length: 8 }, (_, i) =>
        i % 2 === 0
          ? ok<DmChannel>(x, 'POST', '/dm', { targetUserId: idOf(y) })
          : ok<DmChannel>(y, 'POST', '/dm', { targetUserId: idOf(x) }),
      ),
    );
    expect(new Set(opens.map((o) => o.id)).size).toBe(1);
    expect(opens[0]!.members.map((m) => m.userId).sort()).toEqual([idOf(x), idOf(y)].sort());
    expect((await listOf(x)).map((o) => o.id)).toEqual([opens[0]!.id]);
    expect((await listOf(y)).map((o) => o.id)).toEqual([opens[0]!.id]);
  });

  it.each([
    ['oneself', () => ({ targetUserId: idOf(a) }), 400, 'DM_WITH_SELF'],
    ['an unknown user', () => ({ targetUserId: 'nobody-at-all' }), 404, 'USER_NOT_FOUND'],
    ['no target', () => ({}), 400, 'VALIDATION_FAILED'],
    ['a target of the wrong type', () => ({ targetUserId: 42 }), 400, 'VALIDATION_FAILED'],
  ])('refuses to open a conversation with %s', async (_name, body, status, code) => {
    const res = await api(a, 'POST', '/dm', body());
    expect(res.status).toBe(status);
    expect(res.body.code).toBe(code);
  });
});

describe('groups and their cap of 5', () => {
  it.each([
    ['1 other', 1, 200, undefined],
    ['4 others (5 in all)', 4, 200, undefined],
    ['5 others', 5, 400, 'VALIDATION_FAILED'],
    ['none', 0, 400, 'VALIDATION_FAILED'],
  ])('a group with %s', async (_name, count, status, code) => {
    const res = await api(a, 'POST', '/dm/group', { targetUserIds: [b, c, d, e, f].slice(0, count).map(idOf) });
    expect(res.status).toBe(status);
    if (code) expect(res.body.code).toBe(code);
    else expect((res.body as DmChannel).members).toHaveLength(count + 1);
  });

  it.each([
    ['the creator', () => [idOf(b), idOf(a)], 'DM_WITH_SELF'],
    ['one user twice', () => [idOf(b), idOf(b)], 'VALIDATION_FAILED'],
    ['an unknown user', () => [idOf(b), 'nobody-at-all'], 'USER_NOT_FOUND'],
  ])('refuses a group naming %s', async (_name, ids, code) => {
    expect((await api(a, 'POST', '/dm/group', { targetUserIds: ids() })).body.code).toBe(code);
  });

  it('adds members up to 5 and refuses the sixth, also when two race for the last place', async () => {
    const dm = await group(a, [b, c]);
    const added = await ok<DmChannel>(b, 'POST', `/dm/${dm.id}/members`, { targetUserId: idOf(d) });
    expect(added.members.map((m) => m.userId)).toEqual([a, b, c, d].map(idOf));
    const again = await api(a, 'POST', `/dm/${dm.id}/members`, { targetUserId: idOf(d) });
    expect(again.body.code).toBe('DM_ALREADY_MEMBER');
    const race = await Promise.all(
      [e, f].map((u) => api(a, 'POST', `/dm/${dm.id}/members`, { targetUserId: idOf(u) })),
    );
    expect(race.map((r) => r.status).sort()).toEqual([200, 400]);
    expect(race.find((r) => r.status === 400)!.body).toMatchObject({ code: 'DM_MEMBER_LIMIT', max: 5 });
    expect((await entry(a, dm.id))!.members).toHaveLength(5);
  });

  it('a pair conversation that gains a member is no longer the pair conversation', async () => {
    const [x, y, z] = await Promise.all([createUser(svc.url), createUser(svc.url), createUser(svc.url)]);
    const pair = await ok<DmChannel>(x, 'POST', '/dm', { targetUserId: idOf(y) });
    await ok(x, 'POST', `/dm/${pair.id}/members`, { targetUserId: idOf(z) });
    const reopened = await ok<DmChannel>(y, 'POST', '/dm', { targetUserId: idOf(x) });
    expect(reopened.id).not.toBe(pair.id);
    expect(reopened.members).toHaveLength(2);
  });
});

describe('messages', () => {
  it('share the channel record, page back with cursors and forward with after', async () => {
    const dm = await group(a, [b]);
    const sent: Message[] = [];
    for (let i = 1; i <= 7; i++) sent.push(await sendDm(i % 2 ? a : b, dm.id, `m${i}`));
    expect(sent[0]).toMatchObject({
      channelId: dm.id,
      userId: idOf(a),
      content: 'm1',
      type: null,
      attachments: [],
      reactions: {},
      replyTo: null,
      isDeleted: false,
      user: { id: idOf(a) },
    });
    const first = await ok<MessagePage>(b, 'GET', `/dm/${dm.id}/messages?limit=4`);
    expect(first.messages.map((m) => m.content)).toEqual(['m7', 'm6', 'm5', 'm4']);
    const second = await ok<MessagePage>(b, 'GET', `/dm/${dm.id}/messages?limit=4&cursor=${first.nextCursor}`);
    expect(second).toMatchObject({ hasMore: false, nextCursor: null });
    expect(second.messages.map((m) => m.content)).toEqual(['m3', 'm2', 'm1']);
    const after = await ok<MessagePage>(b, 'GET', `/dm/${dm.id}/messages?limit=3&after=${sent[2]!.id}`);
    expect(after.messages.map((m) => m.content)).toEqual(['m4', 'm5', 'm6']);
    expect(after).toMatchObject({ hasMore: true, nextCursor: sent[5]!.id });
    expect((await entry(b, dm.id))!.lastMessage).toMatchObject({ id: sent[6]!.id, content: 'm7' });
  });

  it('are edited and deleted by their author only, and collect reactions', async () => {
    const dm = await group(a, [b]);
    const message = await sendDm(a, dm.id, 'hello');
    expect((await api(b, 'PATCH', `/dm/messages/${message.id}`, { content: 'x' })).body.code).toBe(
      'NOT_MESSAGE_AUTHOR',
    );
    expect((await api(b, 'DELETE', `/dm/messages/${message.id}`)).body.code).toBe('NOT_MESSAGE_AUTHOR');
    const edited = await ok<Message>(a, 'PATCH', `/dm/messages/${message.id}`, { content: 'hello again' });
    expect(edited).toMatchObject({ content: 'hello again', editedAt: expect.any(String) });
    await ok(b, 'POST', `/dm/messages/${message.id}/reactions/${encodeURIComponent('👍')}`);
    await ok(a, 'POST', `/dm/messages/${message.id}/reactions/${encodeURIComponent('👍')}`);
    await ok(b, 'DELETE', `/dm/messages/${message.id}/reactions/${encodeURIComponent('👍')}`);
    const page = await ok<MessagePage>(a, 'GET', `/dm/${dm.id}/messages`);
    expect(page.messages[0]!.reactions).toEqual({ '👍': [idOf(a)] });
    await ok(a, 'DELETE', `/dm/messages/${message.id}`);
    expect((await ok<MessagePage>(b, 'GET', `/dm/${dm.id}/messages`)).messages).toEqual([]);
  });

  it.each([
    ['an empty message', { content: '  ' }, 'MESSAGE_EMPTY'],
    ['a text over the limit', { content: 'x'.repeat(4001) }, 'VALIDATION_FAILED'],
    [
      'a script address as attachment',
      { content: 'x', attachments: [{ url: 'javascript:alert(1)', name: 'a', size: 1, mimeType: 'text/plain' }] },
      'VALIDATION_FAILED',
    ],
  ])('refuses %s', async (_name, body, code) => {
    const dm = await group(a, [b]);
    const res = await api(a, 'POST', `/dm/${dm.id}/messages`, body);
    expect(res.status).toBe(400);
    expect(res.body.code).toBe(code);
  });
});

describe('read markers and unread counts', () => {
  it('counts the messages of others since the reader last read or wrote', async () => {
    const dm = await group(a, [b, c]);
    await sendDm(a, dm.id, 'one');
    await sendDm(a, dm.id, 'two');
    await sendDm(c, dm.id, 'three');
    const counts = async () => Promise.all([a, b, c].map(async (u) => (await entry(u, dm.id))!.unreadCount));
    // c's own message marks what came before it as read.
    expect(await counts()).toEqual([1, 3, 0]);
    await ok(b, 'POST', `/dm/${dm.id}/read`);
    expect(await counts()).toEqual([1, 0, 0]);
    await sendDm(b, dm.id, 'four');
    expect(await counts()).toEqual([2, 0, 1]);
  });
});

describe('events reach every member through their user rooms', () => {
  it('without anyone opening the conversation', async () => {
    const [sa, sb, sStranger] = await Promise.all([a, b, stranger].map((u) => connected(svc.url, u, open)));
    const created = Promise.all([next(sa!, 'dm:channel_created'), next(sb!, 'dm:channel_created')]);
    const dm = await group(a, [b]);
    expect(await created).toEqual([{ dmChannelId: dm.id }, { dmChannelId: dm.id }]);

    // Everything the stranger hears, but news of himself (his own presence reaches his own devices,
    // and across processes his coming online may arrive only now).
    const strangerHeard: string[] = [];
    sStranger!.onAny((event: string, payload?: { userId?: string }) => {
      if (payload?.userId !== idOf(stranger)) strangerHeard.push(event);
    });
    const arrived = next(sb!, 'dm:new');
    const message = await sendDm(a, dm.id, 'psst');
    expect(await arrived).toEqual({ dmChannelId: dm.id, message });

    const sc = await connected(svc.url, c, open);
    const toB = next(sb!, 'dm:member_added');
    const toC = next(sc, 'dm:channel_created');
    await ok(a, 'POST', `/dm/${dm.id}/members`, { targetUserId: idOf(c) });
    expect(await toB).toMatchObject({ dmChannelId: dm.id, member: { userId: idOf(c), username: c.user.username } });
    expect(await toC).toEqual({ dmChannelId: dm.id });

    const deleted = next(sc, 'dm:message:deleted');
    sa!.emit('dm:message:delete', { channelId: dm.id, messageId: message.id });
    expect(await deleted).toEqual({ dmChannelId: dm.id, messageId: message.id });
    expect(strangerHeard).toEqual([]);
  });
});

describe('a stranger is refused at every door', () => {
  it('of a conversation and its messages', async () => {
    const dm = await group(a, [b]);
    const message = await sendDm(a, dm.id, 'secret');
    const doors: [string, string, unknown?][] = [
      ['GET', `/dm/${dm.id}/messages`],
      ['GET', `/dm/${dm.id}/messages?after=${message.id}`],
      ['POST', `/dm/${dm.id}/messages`, { content: 'hi' }],
      ['POST', `/dm/${dm.id}/read`],
      ['POST', `/dm/${dm.id}/members`, { targetUserId: idOf(stranger) }],
      ['PATCH', `/dm/messages/${message.id}`, { content: 'x' }],
      ['DELETE', `/dm/messages/${message.id}`],
      ['POST', `/dm/messages/${message.id}/reactions/x`],
      ['DELETE', `/dm/messages/${message.id}/reactions/x`],
    ];
    for (const [method, path, body] of doors) {
      const res = await api(stranger, method, path, body);
      expect([method, path, res.status, res.body.code]).toEqual([method, path, 403, 'NOT_A_DM_MEMBER']);
      expect(JSON.stringify(res.body)).not.toContain('secret');
      expect((await api({ accessToken: 'nope' }, method, path, body)).status).toBe(401);
    }
    expect((await api(stranger, 'GET', '/dm/no-such-dm/messages')).body.code).toBe('DM_NOT_FOUND');
    expect(await entry(stranger, dm.id)).toBeUndefined();

    const socket = await connected(svc.url, stranger, open);
    expect(await socket.timeout(5000).emitWithAck('dm:join', { dmChannelId: dm.id })).toMatchObject({
      ok: false,
      code: 'FORBIDDEN',
    });
    socket.emit('dm:message:delete', { channelId: dm.id, messageId: message.id });
    const mine = await connected(svc.url, a, open);
    expect(await mine.timeout(5000).emitWithAck('dm:join', { dmChannelId: dm.id })).toEqual({ ok: true });
    expect((await ok<MessagePage>(a, 'GET', `/dm/${dm.id}/messages`)).messages.map((m) => m.id)).toEqual([message.id]);
  });
});
