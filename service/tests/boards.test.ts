import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { BoardPost, Channel, Role, Server } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { userApi } from './support/http.js';
import { type ClientSocket, joinChannel, openSocket } from './support/realtime.js';
import { createUser, type CreatedUser } from './support/users.js';
import { createChannel, createServer, joinAll, NO_OVERRIDES } from './support/communities.js';

let svc: TestService;
let owner: CreatedUser;
let alice: CreatedUser;
let bob: CreatedUser;
let stranger: CreatedUser;
let server: Server;
let board: Channel;
const open: ClientSocket[] = [];
const { api, ok } = userApi(() => svc.url);

beforeAll(async () => {
  svc = await startTestService();
  [owner, alice, bob, stranger] = await Promise.all([
    createUser(svc.url),
    createUser(svc.url),
    createUser(svc.url),
    createUser(svc.url),
  ]);
  server = await createServer(svc.url, owner);
  await joinAll(svc.url, owner, server.id, [alice, bob]);
  board = await createChannel(svc.url, owner, server.id, { name: 'board', type: 'BOARD' });
});

afterEach(() => {
  for (const socket of open.splice(0)) socket.disconnect();
});

afterAll(async () => {
  await svc.close();
});

const boardPath = (channel: Channel = board) => `/servers/${server.id}/channels/${channel.id}/board`;
const postPath = (post: BoardPost, suffix = '') => `${boardPath()}/${post.id}${suffix}`;
const create = (user: CreatedUser, body: Record<string, unknown>, channel = board) =>
  ok<BoardPost>(user, 'POST', boardPath(channel), body);
const poll = (options = ['Yes', 'No', 'Maybe']) => create(alice, { type: 'POLL', content: JSON.stringify(options) });
const list = (user: CreatedUser) => ok<BoardPost[]>(user, 'GET', boardPath());
const totalVotes = (post: BoardPost) => Object.values(post._voteCount).reduce((a, b) => a + b, 0);

describe('creating posts', () => {
  const checklist = [{ text: ' Bring snacks ', checked: true }, { text: 'Book room' }];
  const images = ['media/uploads/a.png', 'https://cdn.example/b.jpg'];
  it.each<[string, Record<string, unknown>, Partial<BoardPost>]>([
    [
      'text with a trimmed title',
      { type: 'TEXT', title: '  Rules ', content: 'Be kind\nno spam' },
      { title: 'Rules', content: 'Be kind\nno spam', color: null },
    ],
    ['text with only a title', { type: 'TEXT', title: 'Hello' }, { content: '' }],
    ['text of 5000 characters', { type: 'TEXT', content: 'x'.repeat(5000) }, { content: 'x'.repeat(5000) }],
    ['sticky with the default colour', { type: 'STICKY', content: 'note' }, { color: '#FBBF24' }],
    ['sticky with a chosen colour', { type: 'STICKY', content: 'note', color: '#A78BFA' }, { color: '#A78BFA' }],
    [
      'poll with trimmed options',
      { type: 'POLL', content: '[" A ","B"]' },
      { content: '["A","B"]', _voteCount: { '0': 0, '1': 0 }, _myVote: null },
    ],
    ['poll of six options', { type: 'POLL', content: JSON.stringify(['1', '2', '3', '4', '5', '6']) }, {}],
    ['images as a list', { type: 'IMAGE', content: JSON.stringify(images) }, { content: JSON.stringify(images) }],
    [
      'one image as a plain address',
      { type: 'IMAGE', content: 'media/uploads/a.png' },
      { content: '["media/uploads/a.png"]' },
    ],
    [
      'checklist with defaults filled',
      { type: 'CHECKLIST', content: JSON.stringify(checklist) },
      { content: '[{"text":"Bring snacks","checked":true},{"text":"Book room","checked":false}]' },
    ],
    ['link', { type: 'LINK', content: 'https://kavrim.example/x?y=1' }, { content: 'https://kavrim.example/x?y=1' }],
  ])('%s', async (_, body, expected) => {
    const post = await create(alice, body);
    expect(post).toMatchObject({ channelId: board.id, type: body.type, userId: alice.user.id, ...expected });
    expect(post.user).toMatchObject({ id: alice.user.id, username: alice.user.username });
    expect((await list(bob)).find((p) => p.id === post.id)).toEqual({ ...post, _myVote: post._myVote });
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['no type', { content: 'x' }, 'type must be one of'],
    ['an unknown type', { type: 'VIDEO' }, 'type must be one of TEXT, POLL, IMAGE, STICKY, CHECKLIST, LINK'],
    ['a title of 201 characters', { type: 'TEXT', title: 'x'.repeat(201) }, 'title must be at most 200 characters'],
    ['text of 5001 characters', { type: 'TEXT', content: 'x'.repeat(5001) }, 'content must be at most 5000 characters'],
    [
      'sticky of 5001 characters',
      { type: 'STICKY', content: 'x'.repeat(5001) },
      'content must be at most 5000 characters',
    ],
    ['a sticky colour outside the palette', { type: 'STICKY', content: 'n', color: '#000000' }, 'color must be one of'],
    ['a colour on a text post', { type: 'TEXT', content: 'n', color: '#FBBF24' }, 'color is only for sticky notes'],
    ['a poll without content', { type: 'POLL' }, 'content is required'],
    ['a poll of one option', { type: 'POLL', content: '["A"]' }, 'content must hold at least 2 options'],
    [
      'a poll of seven options',
      { type: 'POLL', content: JSON.stringify([1, 2, 3, 4, 5, 6, 7].map(String)) },
      'content must hold at most 6 options',
    ],
    ['a poll with an empty option', { type: 'POLL', content: '["A","  "]' }, 'content.1 must not be empty'],
    ['a poll that is not JSON', { type: 'POLL', content: 'A, B' }, 'content must be a JSON list of option texts'],
    ['no images', { type: 'IMAGE', content: '[]' }, 'content must hold at least 1 image'],
    [
      'eleven images',
      { type: 'IMAGE', content: JSON.stringify(Array(11).fill('media/uploads/a.png')) },
      'content must hold at most 10 images',
    ],
    [
      'a script address as image',
      { type: 'IMAGE', content: 'javascript:alert(1)' },
      'content.0 must be an uploaded image or an http(s) address',
    ],
    ['an empty checklist', { type: 'CHECKLIST', content: '[]' }, 'content must hold at least 1 item'],
    [
      '21 checklist items',
      { type: 'CHECKLIST', content: JSON.stringify(Array(21).fill({ text: 'a' })) },
      'content must hold at most 20 items',
    ],
    ['a checklist item without text', { type: 'CHECKLIST', content: '[{"checked":false}]' }, 'content.0.text'],
    [
      'a link that is not a web address',
      { type: 'LINK', content: 'javascript:alert(1)' },
      'content must be an http(s) address',
    ],
    ['a body that is not an object', [] as unknown as Record<string, unknown>, 'Request body must be a JSON object'],
  ])('refuses %s with a 400 naming the problem', async (_, body, message) => {
    const res = await api(alice, 'POST', boardPath(), body);
    expect(res.status).toBe(400);
    expect(res.body.code).toBe('VALIDATION_FAILED');
    expect(res.body.message.join(' | ')).toContain(message);
  });
});

describe('who may use the board', () => {
  it('refuses a stranger at every door with 403 and shows them nothing', async () => {
    const post = await poll();
    const doors: [string, string, unknown?][] = [
      ['GET', boardPath()],
      ['POST', boardPath(), { type: 'TEXT', content: 'hi' }],
      ['PATCH', postPath(post), { title: 'mine' }],
      ['DELETE', postPath(post)],
      ['POST', postPath(post, '/vote'), { optionIdx: 0 }],
      ['POST', postPath(post, '/check'), { itemIdx: 0 }],
    ];
    for (const [method, path, body] of doors) {
      const res = await api(stranger, method, path, body);
      expect([method, path, res.status, res.body.code]).toEqual([method, path, 403, 'NOT_A_MEMBER']);
    }
    const socket = await openSocket(svc.url, stranger, open);
    expect(await joinChannel(socket, board.id)).toMatchObject({ ok: false });
  });

  it('needs send_messages to post and read_messages to see, as the channel overrides say', async () => {
    const quiet = await createChannel(svc.url, owner, server.id, { name: 'quiet-board', type: 'BOARD' });
    const everyone = (await ok<Role[]>(owner, 'GET', `/servers/${server.id}/roles`)).find((r) => r.isDefault)!;
    const override = (o: Record<string, string | null>) =>
      ok(owner, 'PUT', `/servers/${server.id}/channels/${quiet.id}/permissions/${everyone.id}`, {
        ...NO_OVERRIDES,
        ...o,
      });
    await override({ sendMessages: 'DENY' });
    const refused = await api(alice, 'POST', boardPath(quiet), { type: 'TEXT', content: 'hi' });
    expect(refused.status).toBe(403);
    expect(refused.body).toMatchObject({
      code: 'MISSING_PERMISSION',
      message: 'You do not have permission to do this',
    });
    const ownerPost = await create(owner, { type: 'POLL', content: '["A","B"]' }, quiet);
    expect(await ok(alice, 'GET', boardPath(quiet))).toHaveLength(1);
    await ok(alice, 'POST', `${boardPath(quiet)}/${ownerPost.id}/vote`, { optionIdx: 1 });

    await override({ readMessages: 'DENY' });
    expect((await api(alice, 'GET', boardPath(quiet))).status).toBe(403);
    expect((await api(alice, 'POST', `${boardPath(quiet)}/${ownerPost.id}/vote`, { optionIdx: 0 })).status).toBe(403);
  });

  it.each<[string, string, () => string, number, string]>([
    [
      'an unknown channel',
      'GET',
      () => `/servers/${server.id}/channels/no-such-channel/board`,
      404,
      'CHANNEL_NOT_FOUND',
    ],
    ['an unknown post', 'POST', () => `${boardPath()}/no-such-post/vote`, 404, 'BOARD_POST_NOT_FOUND'],
  ])('answers %s as not found', async (_, method, path, status, code) => {
    const res = await api(alice, method, path(), method === 'GET' ? undefined : { optionIdx: 0 });
    expect([res.status, res.body.code]).toEqual([status, code]);
  });

  it('refuses a channel that is not a board, and a board under another server', async () => {
    const text = await createChannel(svc.url, owner, server.id, { name: 'chat' });
    const res = await api(alice, 'GET', boardPath(text));
    expect([res.status, res.body.code]).toEqual([400, 'NOT_A_BOARD_CHANNEL']);
    const other = await createServer(svc.url, alice);
    const wrong = await api(alice, 'GET', `/servers/${other.id}/channels/${board.id}/board`);
    expect([wrong.status, wrong.body.code]).toEqual([404, 'CHANNEL_NOT_FOUND']);
  });
});

describe('editing and deleting', () => {
  it('lets the author and a manager edit or delete, and refuses another member', async () => {
    const post = await create(alice, { type: 'STICKY', content: 'first' });
    const refused = await api(bob, 'PATCH', postPath(post), { content: 'bob was here' });
    expect([refused.status, refused.body.code]).toEqual([403, 'NOT_BOARD_POST_AUTHOR']);
    expect((await api(bob, 'DELETE', postPath(post))).status).toBe(403);

    const edited = await ok<BoardPost>(alice, 'PATCH', postPath(post), {
      title: 'Note',
      content: 'second',
      color: '#34D399',
    });
    expect(edited).toMatchObject({ title: 'Note', content: 'second', color: '#34D399', type: 'STICKY' });
    expect(edited.updatedAt).not.toBeNull();
    const cleared = await ok<BoardPost>(owner, 'PATCH', postPath(post), { title: null });
    expect(cleared).toMatchObject({ title: null, content: 'second' });

    const bad = await api(alice, 'PATCH', postPath(post), { content: 'x'.repeat(5001) });
    expect(bad.status).toBe(400);
    expect(await ok(owner, 'DELETE', postPath(post))).toEqual({ success: true });
    expect((await list(alice)).some((p) => p.id === post.id)).toBe(false);
    expect((await api(alice, 'DELETE', postPath(post))).body.code).toBe('BOARD_POST_NOT_FOUND');
  });

  it('checks an edited content by the post kind and drops votes of options that are gone', async () => {
    const post = await poll(['A', 'B', 'C']);
    await ok(alice, 'POST', postPath(post, '/vote'), { optionIdx: 2 });
    await ok(bob, 'POST', postPath(post, '/vote'), { optionIdx: 0 });
    const notPoll = await api(alice, 'PATCH', postPath(post), { content: 'plain' });
    expect(notPoll.body.message).toEqual(['content must be a JSON list of option texts']);
    const shrunk = await ok<BoardPost>(alice, 'PATCH', postPath(post), { content: '["A","B"]' });
    expect(shrunk._voteCount).toEqual({ '0': 1, '1': 0 });
    expect(shrunk._myVote).toBeNull();
  });
});

describe('poll votes', () => {
  it('counts one vote per user: a second vote moves it', async () => {
    const post = await poll();
    const first = await ok<BoardPost>(bob, 'POST', postPath(post, '/vote'), { optionIdx: 0 });
    expect(first).toMatchObject({ _voteCount: { '0': 1, '1': 0, '2': 0 }, _myVote: 0 });
    const moved = await ok<BoardPost>(bob, 'POST', postPath(post, '/vote'), { optionIdx: 2 });
    expect(moved).toMatchObject({ _voteCount: { '0': 0, '1': 0, '2': 1 }, _myVote: 2 });
    const again = await ok<BoardPost>(bob, 'POST', postPath(post, '/vote'), { optionIdx: 2 });
    expect(totalVotes(again)).toBe(1);
    const seenByAlice = (await list(alice)).find((p) => p.id === post.id)!;
    expect(seenByAlice).toMatchObject({ _voteCount: { '2': 1 }, _myVote: null });
  });

  it('never counts a user twice under concurrent votes, and counts everyone once', async () => {
    const post = await poll();
    const votes = Array.from({ length: 24 }, (_, i) => [alice, bob, owner][i % 3]!).map((user, i) =>
      api(user, 'POST', postPath(post, '/vote'), { optionIdx: i % 3 }),
    );
    const answers = await Promise.all(votes);
    expect(answers.map((a) => a.status)).toEqual(answers.map(() => 200));
    const final = (await list(owner)).find((p) => p.id === post.id)!;
    expect(totalVotes(final)).toBe(3);
  });

  it.each<[string, () => Promise<BoardPost>, unknown, number, string]>([
    ['an option past the last', () => poll(['A', 'B']), { optionIdx: 2 }, 400, 'VALIDATION_FAILED'],
    ['a negative option', () => poll(), { optionIdx: -1 }, 400, 'VALIDATION_FAILED'],
    ['a fractional option', () => poll(), { optionIdx: 0.5 }, 400, 'VALIDATION_FAILED'],
    ['a text option', () => poll(), { optionIdx: '0' }, 400, 'VALIDATION_FAILED'],
    [
      'a post that is no poll',
      () => create(alice, { type: 'TEXT', content: 't' }),
      { optionIdx: 0 },
      400,
      'BOARD_POST_WRONG_KIND',
    ],
  ])('refuses %s', async (_, make, body, status, code) => {
    const post = await make();
    const res = await api(bob, 'POST', postPath(post, '/vote'), body);
    expect([res.status, res.body.code]).toEqual([status, code]);
    expect(totalVotes((await list(bob)).find((p) => p.id === post.id)!)).toBe(0);
  });
});

describe('checklist ticks', () => {
  const items = JSON.stringify([{ text: 'a' }, { text: 'b' }, { text: 'c' }, { text: 'd' }]);
  const ticks = (post: BoardPost) => (JSON.parse(post.content) as { checked: boolean }[]).map((i) => i.checked);

  it('toggles an item for any reader, and concurrent ticks of different items all land', async () => {
    const post = await create(alice, { type: 'CHECKLIST', content: items });
    expect(ticks(await ok<BoardPost>(bob, 'POST', postPath(post, '/check'), { itemIdx: 1 }))).toEqual([
      false,
      true,
      false,
      false,
    ]);
    expect(ticks(await ok<BoardPost>(bob, 'POST', postPath(post, '/check'), { itemIdx: 1 }))).toEqual([
      false,
      false,
      false,
      false,
    ]);
    await Promise.all(
      [0, 1, 2, 3].map((i) => ok(i % 2 ? bob : owner, 'POST', postPath(post, '/check'), { itemIdx: i })),
    );
    expect(ticks((await list(alice)).find((p) => p.id === post.id)!)).toEqual([true, true, true, true]);
  });

  it.each<[string, unknown, string]>([
    ['an item past the last', { itemIdx: 4 }, 'VALIDATION_FAILED'],
    ['no index', {}, 'VALIDATION_FAILED'],
  ])('refuses %s', async (_, body, code) => {
    const post = await create(alice, { type: 'CHECKLIST', content: items });
    const res = await api(bob, 'POST', postPath(post, '/check'), body);
    expect([res.status, res.body.code]).toEqual([400, code]);
  });
});

describe('board events', () => {
  it('reach the channel room in order, without the voter’s own vote, and nobody outside it', async () => {
    const room = await openSocket(svc.url, bob, open);
    expect(await joinChannel(room, board.id)).toEqual({ ok: true });
    const outside = await openSocket(svc.url, bob, open);
    const heard: [string, unknown][] = [];
    const heardOutside: string[] = [];
    for (const event of [
      'board:post_created',
      'board:post_updated',
      'board:vote_updated',
      'board:post_deleted',
    ] as const) {
      room.on(event, (payload: unknown) => heard.push([event, payload]));
      outside.on(event, () => heardOutside.push(event));
    }

    const post = await poll(['A', 'B']);
    const voted = await ok<BoardPost>(alice, 'POST', postPath(post, '/vote'), { optionIdx: 1 });
    const edited = await ok<BoardPost>(alice, 'PATCH', postPath(post), { title: 'Pick' });
    await ok(alice, 'DELETE', postPath(post));
    const deadline = Date.now() + 5000;
    while (heard.length < 4 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));

    const shared = ({ _myVote: _, ...rest }: BoardPost) => rest;
    expect(heard).toEqual([
      ['board:post_created', { channelId: board.id, post: shared(post) }],
      ['board:vote_updated', { channelId: board.id, post: shared(voted) }],
      ['board:post_updated', { channelId: board.id, post: shared(edited) }],
      ['board:post_deleted', { channelId: board.id, postId: post.id }],
    ]);
    expect(voted._myVote).toBe(1);
    expect(heardOutside).toEqual([]);
  });
});
