import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Message, Server } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { type ClientSocket, joinChannel, openSocket } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { createChannel, createServer, joinAll } from './support/communities.js';
import { send } from './support/messaging.js';

const MESSAGE_EVENTS = [
  'message:new',
  'message:edited',
  'message:deleted',
  'message:reaction',
  'message:pinned',
  'message:unpinned',
  'message:slowmode',
] as const;

let svc: TestService;
let owner: CreatedUser;
let member: CreatedUser;
let server: Server;
const open: ClientSocket[] = [];

beforeAll(async () => {
  svc = await startTestService();
  [owner, member] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
  server = await createServer(svc.url, owner);
  await joinAll(svc.url, owner, server.id, [member]);
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

/** A connection of `user` that records every "message:" event it hears. */
async function listener(user: CreatedUser, channelId?: string) {
  const socket = await openSocket(svc.url, user, open);
  const heard: [string, unknown][] = [];
  for (const event of MESSAGE_EVENTS) socket.on(event, (payload: unknown) => heard.push([event, payload]));
  if (channelId) {
    expect(await joinChannel(socket, channelId)).toEqual({ ok: true });
  }
  return { socket, heard };
}

/** Waits until `heard` holds `count` events (or fails after 5 s). */
async function until(heard: unknown[], count: number): Promise<void> {
  const deadline = Date.now() + 5000;
  while (heard.length < count) {
    if (Date.now() > deadline) throw new Error(`heard ${heard.length} of ${count} events`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const api = (user: CreatedUser, method: string, path: string, body?: unknown) =>
  call(svc.url, method, path, { token: user.accessToken, body });

describe('message events', () => {
  it('announce every change to the channel room, in order, and nothing to a connection outside it', async () => {
    const channel = await createChannel(svc.url, owner, server.id, { name: 'live' });
    const inRoom = await listener(member, channel.id);
    const elsewhere = await listener(member); // same user, not in the room

    const sent = await send(svc.url, owner, channel.id, 'hello');
    await api(owner, 'PATCH', `/channels/messages/${sent.id}`, { content: 'hello again' });
    await api(member, 'POST', `/channels/messages/${sent.id}/reactions/${encodeURIComponent('🔥')}`);
    const pin = await api(member, 'POST', `/chat/messages/${sent.id}/pin`);
    await api(member, 'DELETE', `/chat/messages/${sent.id}/pin`);
    await api(owner, 'DELETE', `/channels/messages/${sent.id}`);
    await until(inRoom.heard, 6);

    const edited = inRoom.heard[1]![1] as { message: Message };
    expect(inRoom.heard).toEqual([
      ['message:new', { channelId: channel.id, message: sent }],
      [
        'message:edited',
        { channelId: channel.id, message: { ...sent, content: 'hello again', editedAt: edited.message.editedAt } },
      ],
      ['message:reaction', { channelId: channel.id, messageId: sent.id, reactions: { '🔥': [member.user.id] } }],
      ['message:pinned', { channelId: channel.id, message: { id: sent.id, ...pin.body } }],
      ['message:unpinned', { channelId: channel.id, message: { id: sent.id } }],
      ['message:deleted', { channelId: channel.id, messageId: sent.id }],
    ]);
    expect(elsewhere.heard).toEqual([]);
  });

  it('relays typing to the others in the room with the typist’s name', async () => {
    const channel = await createChannel(svc.url, owner, server.id, { name: 'typing' });
    const typist = await listener(member, channel.id);
    const reader = await listener(owner, channel.id);
    const seen: unknown[] = [];
    reader.socket.on('typing:start', (p) => seen.push(p));
    typist.socket.emit('typing:start', { channelId: channel.id });
    await until(seen, 1);
    expect(seen).toEqual([{ channelId: channel.id, username: member.user.username }]);
  });
});

describe('slow mode', () => {
  it('refuses a second message within the wait and tells only the sender how long remains', async () => {
    const channel = await createChannel(svc.url, owner, server.id, { name: 'slow' });
    await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 30 });
    const sender = await listener(member, channel.id);
    const other = await listener(owner, channel.id);

    await send(svc.url, member, channel.id, 'first');
    const refused = await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'second' });
    expect(refused.status).toBe(429);
    expect(refused.body).toMatchObject({ code: 'SLOW_MODE_ACTIVE', remainingSeconds: expect.any(Number) });
    expect(refused.body.remainingSeconds).toBeGreaterThan(25);
    expect(refused.body.remainingSeconds).toBeLessThanOrEqual(30);

    await until(sender.heard, 2);
    expect(sender.heard[1]).toEqual(['message:slowmode', { remainingSeconds: refused.body.remainingSeconds }]);
    // Stickers wait too; the owner (a manager) does not.
    const sticker = await api(member, 'POST', '/stickers/kavrim-basics-smile/send', { channelId: channel.id });
    expect(sticker.body.code).toBe('SLOW_MODE_ACTIVE');
    await send(svc.url, owner, channel.id, 'owner is exempt');
    await send(svc.url, owner, channel.id, 'twice');
    await until(other.heard, 3);
    expect(other.heard.map(([event]) => event)).toEqual(['message:new', 'message:new', 'message:new']);
  });

  it('starts no wait for a send that failed, and ends with the setting turned off', async () => {
    const channel = await createChannel(svc.url, owner, server.id, { name: 'slow2' });
    await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 60 });
    const bad = await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'x', replyToId: 'nope' });
    expect(bad.status).toBe(400);
    await send(svc.url, member, channel.id, 'counts as the first');
    expect((await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'no' })).status).toBe(429);
    await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 0 });
    expect((await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'free again' })).status).toBe(200);
  });

  it('lets the wait run out', async () => {
    const channel = await createChannel(svc.url, owner, server.id, { name: 'slow3' });
    await api(owner, 'PUT', `/channels/${channel.id}/slowmode`, { seconds: 1 });
    await send(svc.url, member, channel.id, 'one');
    expect((await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'too soon' })).status).toBe(429);
    await new Promise((r) => setTimeout(r, 1100));
    expect((await api(member, 'POST', `/channels/${channel.id}/messages`, { content: 'two' })).status).toBe(200);
  });
});
