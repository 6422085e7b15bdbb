import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Channel, Message, Server } from '@kavrim/contract';
import { PIN_LIMIT_MESSAGE } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';
import { NO_OVERRIDES, createChannel, createServer, joinAll } from './support/communities.js';
import { page, send } from './support/messaging.js';

let svc: TestService;
let owner: CreatedUser;
let member: CreatedUser;
let stranger: CreatedUser;
let server: Server;

beforeAll(async () => {
  svc = await startTestService();
  [owner, member, stranger] = await Promise.all([createUser(svc.url), createUser(svc.url), createUser(svc.url)]);
  server = await createServer(svc.url, owner);
  await joinAll(svc.url, owner, server.id, [member]);
});

afterAll(async () => {
  await svc.close();
});

const api = (user: CreatedUser, method: string, path: string, body?: unknown) =>
  call(svc.url, method, path, { token: user.accessToken, body });

const freshChannel = (name = 'chat'): Promise<Channel> => createChannel(svc.url, owner, server.id, { name });

describe('sending and reading', () => {
  it('stores the text exactly as sent and answers the whole record', async () => {
    const channel = await freshChannel();
    const content = '  <img src=x onerror=alert(1)> **bold** & "quotes"  ';
    const sent = await send(svc.url, member, channel.id, content);
    expect(sent).toMatchObject({
      channelId: channel.id,
      userId: member.user.id,
      content,
      type: null,
      attachments: [],
      replyTo: null,
      reactions: {},
      isPinned: false,
      pinnedAt: null,
      pinnedById: null,
      editedAt: null,
      isDeleted: false,
      user: { id: member.user.id, username: member.user.username },
    });
    const res = await api(member, 'GET', `/channels/${channel.id}/messages`);
    expect(res.headers.get('content-type')).toMatch(/^application\/json/);
    expect(res.body.messages[0].content).toBe(content);
  });

  it('carries attachments and the quoted message of a reply', async () => {
    const channel = await freshChannel();
    const first = await send(svc.url, owner, channel.id, 'question?');
    const attachment = { url: 'media/uploads/abc.png', name: 'shot.png', size: 1234, mimeType: 'image/png' };
    const reply = await send(svc.url, member, channel.id, '', { attachments: [attachment], replyToId: first.id });
    expect(reply.attachments).toEqual([attachment]);
    expect(reply.replyTo).toEqual({
      id: first.id,
      content: 'question?',
      type: null,
      user: { id: owner.user.id, username: owner.user.username, displayName: owner.user.displayName },
    });
  });

  it.each([
    ['an empty message', { content: '   ' }, 400, 'MESSAGE_EMPTY'],
    ['no body fields of the right type', { content: 5 }, 400, 'VALIDATION_FAILED'],
    [
      'a script address as attachment',
      { content: 'x', attachments: [{ url: 'javascript:alert(1)', name: 'a', size: 1, mimeType: 'text/plain' }] },
      400,
      'VALIDATION_FAILED',
    ],
    ['a text over the limit', { content: 'x'.repeat(4001) }, 400, 'VALIDATION_FAILED'],
    ['a reply to an unknown message', { content: 'x', replyToId: 'nope' }, 400, 'VALIDATION_FAILED'],
  ])('refuses %s', async (_name, body, status, code) => {
    const channel = await freshChannel();
    const res = await api(member, 'POST', `/channels/${channel.id}/messages`, body);
    expect(res.status).toBe(status);
    expect(res.body.code).toBe(code);
    expect((await page(svc.url, member, channel.id)).messages).toEqual([]);
  });

  it('refuses a reply to a message of another channel', async () => {
    const [a, b] = await Promise.all([freshChannel('a'), freshChannel('b')]);
    const elsewhere = await send(svc.url, owner, a.id, 'over here');
    const res = await api(member, 'POST', `/channels/${b.id}/messages`, { content: 'x', replyToId: elsewhere.id });
    expect(res.status).toBe(400);
  });

  it('finds messages by text, ignoring letter case and treating % and _ literally', async () => {
    const channel = await freshChannel();
    for (const text of ['Hello World', 'say hello', '100% sure', 'snake_case', 'other']) {
      await send(svc.url, owner, channel.id, text);
    }
    const search = async (q: string) =>
      (
        (await api(member, 'GET', `/channels/${channel.id}/messages/search?q=${encodeURIComponent(q)}`))
          .body as Message[]
      ).map((m) => m.content);
    expect(await search('HELLO')).toEqual(['say hello', 'Hello World']);
    expect(await search('%')).toEqual(['100% sure']);
    expect(await search('_')).toEqual(['snake_case']);
    expect((await api(member, 'GET', `/channels/${channel.id}/messages/search?q=`)).status).toBe(400);
  });
});

describe('paging', () => {
  const contents = (messages: Message[]) => messages.map((m) => m.content);

  it('walks back newest first with cursors, and a page boundary survives messages arriving meanwhile', async () => {
    const channel = await freshChannel();
    for (let i = 1; i <= 12; i++) await send(svc.url, owner, channel.id, `m${i}`);
    const first = await page(svc.url, member, channel.id, { limit: 5 });
    expect(contents(first.messages)).toEqual(['m12', 'm11', 'm10', 'm9', 'm8']);
    expect(first.hasMore).toBe(true);

    // Others write while the reader pages back (concurrently with the next page request).
    const writes = Promise.all(Array.from({ length: 10 }, (_, i) => send(svc.url, member, channel.id, `new${i}`)));
    const second = await page(svc.url, member, channel.id, { limit: 5, cursor: first.nextCursor! });
    await writes;
    const third = await page(svc.url, member, channel.id, { limit: 5, cursor: second.nextCursor! });
    expect(contents(second.messages)).toEqual(['m7', 'm6', 'm5', 'm4', 'm3']);
    expect(contents(third.messages)).toEqual(['m2', 'm1']);
    expect(third).toMatchObject({ hasMore: false, nextCursor: null });
  });

  it('pages forward from a known message, oldest first, without gaps while sends run concurrently', async () => {
    const channel = await freshChannel();
    const known = await send(svc.url, owner, channel.id, 'known');
    const sent = await Promise.all(
      Array.from({ length: 15 }, (_, i) => send(svc.url, i % 2 ? owner : member, channel.id, `c${i}`)),
    );
    const seen: string[] = [];
    let after = known.id;
    for (;;) {
      const next = await page(svc.url, member, channel.id, { limit: 4, after });
      seen.push(...next.messages.map((m) => m.id));
      after = next.nextCursor!;
      if (!next.hasMore) break;
    }
    expect(new Set(seen).size).toBe(seen.length);
    expect(seen.sort()).toEqual(sent.map((m) => m.id).sort());
    // The forward pages follow the channel's order: the same as the history read backwards.
    const history = await page(svc.url, member, channel.id, { limit: 100 });
    const ordered = history.messages
      .map((m) => m.id)
      .reverse()
      .slice(1);
    const forward = await page(svc.url, member, channel.id, { limit: 100, after: known.id });
    expect(forward.messages.map((m) => m.id)).toEqual(ordered);
    // Caught up: nothing after the newest, and the cursor stays where it was.
    const caughtUp = await page(svc.url, member, channel.id, { after: ordered.at(-1)! });
    expect(caughtUp).toEqual({ messages: [], nextCursor: ordered.at(-1), hasMore: false });
  });

  it.each([
    ['a made-up cursor', 'cursor=abc', 400],
    ['cursor and after together', 'cursor=bTE&after=x', 400],
    ['a limit out of range', 'limit=101', 400],
    ['an unknown message to page after', 'after=nope', 404],
  ])('refuses %s', async (_name, qs, status) => {
    const channel = await freshChannel();
    expect((await api(member, 'GET', `/channels/${channel.id}/messages?${qs}`)).status).toBe(status);
  });
});

describe('edit and delete', () => {
  it('lets only the author edit, marking editedAt', async () => {
    const channel = await freshChannel();
    const sent = await send(svc.url, member, channel.id, 'first draft');
    const byOwner = await api(owner, 'PATCH', `/channels/messages/${sent.id}`, { content: 'hijack' });
    expect(byOwner.status).toBe(403);
    expect(byOwner.body.code).toBe('NOT_MESSAGE_AUTHOR');
    const edited = await api(member, 'PATCH', `/channels/messages/${sent.id}`, { content: 'final' });
    expect(edited.status).toBe(200);
    expect(edited.body).toMatchObject({ id: sent.id, content: 'final', createdAt: sent.createdAt });
    expect(edited.body.editedAt).toEqual(expect.any(String));
    expect((await api(member, 'PATCH', `/channels/messages/${sent.id}`, { content: ' ' })).body.code).toBe(
      'MESSAGE_EMPTY',
    );
  });

  it('lets the author and the owner delete, nobody else', async () => {
    const channel = await freshChannel();
    const third = await createUser(svc.url);
    await joinAll(svc.url, owner, server.id, [third]);
    const a = await send(svc.url, member, channel.id, 'mine');
    const b = await send(svc.url, member, channel.id, 'moderated');
    expect((await api(third, 'DELETE', `/channels/messages/${a.id}`)).status).toBe(403);
    expect((await api(member, 'DELETE', `/channels/messages/${a.id}`)).status).toBe(200);
    expect((await api(owner, 'DELETE', `/channels/messages/${b.id}`)).status).toBe(200);
    expect((await page(svc.url, member, channel.id)).messages).toEqual([]);
    expect((await api(member, 'DELETE', `/channels/messages/${a.id}`)).status).toBe(404);
  });

  it('drops the quote of a deleted message from its replies', async () => {
    const channel = await freshChannel();
    const quoted = await send(svc.url, owner, channel.id, 'soon gone');
    const reply = await send(svc.url, member, channel.id, 'answer', { replyToId: quoted.id });
    await api(owner, 'DELETE', `/channels/messages/${quoted.id}`);
    const [again] = (await page(svc.url, member, channel.id)).messages;
    expect(again).toMatchObject({ id: reply.id, replyTo: null });
  });
});

describe('reactions and pins', () => {
  it('keeps a map of emoji to reactors, dropping emptied emoji', async () => {
    const channel = await freshChannel();
    const sent = await send(svc.url, owner, channel.id, 'react to me');
    const fire = encodeURIComponent('🔥');
    const path = `/channels/messages/${sent.id}/reactions`;
    await api(member, 'POST', `${path}/${fire}`);
    await api(owner, 'POST', `${path}/${fire}`);
    await api(member, 'POST', `${path}/${fire}`); // twice counts once
    await api(member, 'POST', `${path}/${encodeURIComponent('👍')}`);
    let [msg] = (await page(svc.url, member, channel.id)).messages;
    expect(msg!.reactions).toEqual({ '🔥': [member.user.id, owner.user.id], '👍': [member.user.id] });
    await api(member, 'DELETE', `${path}/${encodeURIComponent('👍')}`);
    [msg] = (await page(svc.url, member, channel.id)).messages;
    expect(msg!.reactions).toEqual({ '🔥': [member.user.id, owner.user.id] });
    expect((await api(member, 'POST', `${path}/${encodeURIComponent('a b')}`)).status).toBe(400);
  });

  it('pins up to 50 messages per channel, lists them and unpins', async () => {
    const channel = await freshChannel();
    const sent: Message[] = [];
    for (let i = 0; i < 51; i++) sent.push(await send(svc.url, owner, channel.id, `p${i}`));
    for (const m of sent.slice(0, 49))
      expect((await api(member, 'POST', `/chat/messages/${m.id}/pin`)).status).toBe(200);
    // Two members race for the last place: one wins, the other meets the limit.
    const race = await Promise.all([
      api(member, 'POST', `/chat/messages/${sent[49]!.id}/pin`),
      api(owner, 'POST', `/chat/messages/${sent[50]!.id}/pin`),
    ]);
    expect(race.map((r) => r.status).sort()).toEqual([200, 400]);
    const refused = race.find((r) => r.status === 400)!;
    expect(refused.body).toMatchObject({ code: 'PIN_LIMIT_REACHED', message: PIN_LIMIT_MESSAGE });
    const pins = (await api(member, 'GET', `/chat/channels/${channel.id}/pins`)).body as Message[];
    expect(pins).toHaveLength(50);
    expect(pins.every((m) => m.isPinned && m.pinnedAt && m.pinnedById)).toBe(true);

    const answer = await api(owner, 'POST', `/chat/messages/${sent[0]!.id}/pin`); // already pinned
    expect(answer.body).toEqual({ pinnedAt: expect.any(String), pinnedById: member.user.id });
    expect((await api(member, 'DELETE', `/chat/messages/${sent[0]!.id}/pin`)).status).toBe(200);
    const loser = race[0]!.status === 400 ? sent[49]! : sent[50]!;
    expect((await api(member, 'POST', `/chat/messages/${loser.id}/pin`)).status).toBe(200);
  });
});

describe('doors', () => {
  it('refuses a stranger everywhere, a missing token everywhere, and leaks nothing', async () => {
    const channel = await freshChannel();
    const msg = await send(svc.url, owner, channel.id, 'secret');
    const doors: [string, string, unknown?][] = [
      ['GET', `/channels/${channel.id}/messages`],
      ['GET', `/channels/${channel.id}/messages?after=${msg.id}`],
      ['GET', `/channels/${channel.id}/messages/search?q=secret`],
      ['POST', `/channels/${channel.id}/messages`, { content: 'hi' }],
      ['PATCH', `/channels/messages/${msg.id}`, { content: 'x' }],
      ['DELETE', `/channels/messages/${msg.id}`],
      ['POST', `/channels/messages/${msg.id}/reactions/${encodeURIComponent('🔥')}`],
      ['DELETE', `/channels/messages/${msg.id}/reactions/${encodeURIComponent('🔥')}`],
      ['POST', `/chat/messages/${msg.id}/pin`],
      ['DELETE', `/chat/messages/${msg.id}/pin`],
      ['GET', `/chat/channels/${channel.id}/pins`],
      ['GET', `/channels/${channel.id}/slowmode`],
      ['PUT', `/channels/${channel.id}/slowmode`, { seconds: 5 }],
      ['POST', '/stickers/kavrim-basics-smile/send', { channelId: channel.id }],
    ];
    for (const [method, path, body] of doors) {
      const res = await api(stranger, method, path, body);
      expect({ method, path, status: res.status, code: res.body?.code }).toEqual({
        method,
        path,
        status: 403,
        code: 'NOT_A_MEMBER',
      });
      expect(JSON.stringify(res.body)).not.toContain('secret');
      const anonymous = await call(svc.url, method, path, { body });
      expect({ method, path, status: anonymous.status }).toEqual({ method, path, status: 401 });
    }
    const [still] = (await page(svc.url, owner, channel.id)).messages;
    expect(still).toMatchObject({ id: msg.id, content: 'secret', reactions: {}, isPinned: false });
  });

  it('lets only the owner set slow mode', async () => {
    const channel = await freshChannel();
    const res = await api(member, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 5 });
    expect(res.status).toBe(403);
    expect((await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: -1 })).status).toBe(400);
    expect((await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 5 })).body).toEqual({ seconds: 5 });
    expect((await api(member, 'GET', `/channels/${channel.id}/slowmode`)).body).toEqual({ seconds: 5 });
  });
});

describe('role switches', () => {
  const ok = async (method: string, path: string, body?: unknown) => {
    const res = await api(owner, method, path, body);
    if (res.status !== 200) throw new Error(`${method} ${path}: ${res.status} ${JSON.stringify(res.body)}`);
    return res.body;
  };
  const memberIdOf = async (userId: string): Promise<string> =>
    ((await ok('GET', `/servers/${server.id}/members`)) as { id: string; userId: string }[]).find(
      (m) => m.userId === userId,
    )!.id;
  const overrides = (values: Record<string, 'ALLOW' | 'DENY' | null>) => ({ ...NO_OVERRIDES, ...values });

  it('hides a channel denied to everyone, refuses sending where sending is denied', async () => {
    const [hidden, readOnly] = await Promise.all([freshChannel('hidden'), freshChannel('read-only')]);
    const msg = await send(svc.url, owner, hidden.id, 'staff only');
    const everyone = ((await ok('GET', `/servers/${server.id}/roles`)) as { id: string; isDefault: boolean }[]).find(
      (r) => r.isDefault,
    )!;
    await ok(
      'PUT',
      `/servers/${server.id}/channels/${hidden.id}/permissions/${everyone.id}`,
      overrides({ readMessages: 'DENY' }),
    );
    await ok(
      'PUT',
      `/servers/${server.id}/channels/${readOnly.id}/permissions/${everyone.id}`,
      overrides({ sendMessages: 'DENY' }),
    );
    for (const [method, path, body] of [
      ['GET', `/channels/${hidden.id}/messages`],
      ['GET', `/chat/channels/${hidden.id}/pins`],
      ['POST', `/channels/messages/${msg.id}/reactions/${encodeURIComponent('🔥')}`],
      ['POST', `/channels/${readOnly.id}/messages`, { content: 'hi' }],
      ['POST', '/stickers/kavrim-basics-smile/send', { channelId: readOnly.id }],
    ] as [string, string, unknown?][]) {
      const res = await api(member, method, path, body);
      expect({ path, status: res.status, code: res.body.code }).toEqual({
        path,
        status: 403,
        code: 'MISSING_PERMISSION',
      });
    }
    expect((await page(svc.url, member, readOnly.id)).messages).toEqual([]);
  });

  it('lets a role with manage_messages delete others’ messages and skip slow mode', async () => {
    const channel = await freshChannel('moderated');
    const moderator = await createUser(svc.url);
    await joinAll(svc.url, owner, server.id, [moderator]);
    const role = (await ok('POST', `/servers/${server.id}/roles`, {
      name: 'mods',
      permissions: { manage_messages: true },
    })) as {
      id: string;
    };
    await ok('POST', `/servers/${server.id}/roles/members/${await memberIdOf(moderator.user.id)}/roles/${role.id}`);
    const msg = await send(svc.url, member, channel.id, 'rude');
    expect((await api(moderator, 'DELETE', `/channels/messages/${msg.id}`)).status).toBe(200);
    await ok('PUT', `/channels/${channel.id}/slowmode`, { seconds: 60 });
    await send(svc.url, moderator, channel.id, 'one');
    await send(svc.url, moderator, channel.id, 'two');
  });
});
