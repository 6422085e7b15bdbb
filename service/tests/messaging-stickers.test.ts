import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { GifPage, Message, Server, StickerContent, StickerPack } from '@kavrim/contract';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';
import { createChannel, createServer, joinAll } from './support/communities.js';
import { page } from './support/messaging.js';

let svc: TestService;
let owner: CreatedUser;
let server: Server;

beforeAll(async () => {
  svc = await startTestService();
  owner = await createUser(svc.url);
  server = await createServer(svc.url, owner);
});

afterAll(async () => {
  await svc.close();
});

const api = (user: CreatedUser, method: string, path: string, body?: unknown) =>
  call(svc.url, method, path, { token: user.accessToken, body });

async function grant(user: CreatedUser, amount: number): Promise<void> {
  expect((await api(user, 'POST', '/dev/neon/grant', { amount })).status).toBe(200);
}

const balance = async (user: CreatedUser): Promise<number> => (await api(user, 'GET', '/neon/balance')).body.balance;
const packs = async (user: CreatedUser): Promise<StickerPack[]> => (await api(user, 'GET', '/stickers/packs')).body;

describe('sticker packs', () => {
  it('lists packs with owned, default and price, each with its stickers', async () => {
    const list = await packs(owner);
    expect(list.length).toBeGreaterThanOrEqual(2);
    const free = list.find((p) => p.isDefault)!;
    const sold = list.find((p) => !p.isDefault)!;
    expect(free).toMatchObject({ owned: false, neonPrice: null });
    expect(sold).toMatchObject({ owned: false, isDefault: false, neonPrice: expect.any(Number) });
    for (const pack of list) {
      expect(pack.stickers.length).toBeGreaterThan(0);
      expect(pack.coverUrl).toBe(pack.stickers[0]!.imageUrl);
    }
    // The images are the service's own, served as safe SVG.
    const image = await fetch(`${svc.url}/${free.stickers[0]!.imageUrl.split('/').slice(1).join('/')}`);
    expect(image.status).toBe(200);
    expect(image.headers.get('content-type')).toMatch(/^image\/svg\+xml/);
    expect(image.headers.get('content-security-policy')).toContain('sandbox');
    expect(await image.text()).toMatch(/^<svg /);
  });

  it('buys a pack with Neon once; a second buy and a buy without money change nothing', async () => {
    const buyer = await createUser(svc.url);
    const sold = (await packs(buyer)).find((p) => !p.isDefault)!;
    const poor = await api(buyer, 'POST', `/stickers/packs/${sold.id}/purchase`);
    expect(poor.status).toBe(400);
    expect(poor.body.code).toBe('INSUFFICIENT_NEON');
    expect((await packs(buyer)).find((p) => p.id === sold.id)!.owned).toBe(false);

    await grant(buyer, sold.neonPrice! + 7);
    const bought = await api(buyer, 'POST', `/stickers/packs/${sold.id}/purchase`);
    expect(bought.body).toEqual({ success: true, balance: 7 });
    expect((await packs(buyer)).find((p) => p.id === sold.id)!.owned).toBe(true);
    const again = await api(buyer, 'POST', `/stickers/packs/${sold.id}/purchase`);
    expect(again.body.code).toBe('STICKER_PACK_ALREADY_OWNED');
    expect(await balance(buyer)).toBe(7);
  });

  it.each([
    ['an unknown pack', 'no-such-pack', 404, 'STICKER_PACK_NOT_FOUND'],
    ['the free pack', 'kavrim-basics', 400, 'STICKER_PACK_NOT_FOR_SALE'],
  ])('refuses to sell %s', async (_name, packId, status, code) => {
    const res = await api(owner, 'POST', `/stickers/packs/${packId}/purchase`);
    expect({ status: res.status, code: res.body.code }).toEqual({ status, code });
  });

  it('two concurrent purchases with money for one: one succeeds, the balance never goes below zero', async () => {
    const buyer = await createUser(svc.url);
    const [a, b] = (await packs(buyer)).filter((p) => !p.isDefault);
    const money = Math.max(a!.neonPrice!, b!.neonPrice!);
    await grant(buyer, money);
    const answers = await Promise.all([
      api(buyer, 'POST', `/stickers/packs/${a!.id}/purchase`),
      api(buyer, 'POST', `/stickers/packs/${b!.id}/purchase`),
      api(buyer, 'POST', `/stickers/packs/${a!.id}/purchase`),
    ]);
    const won = answers.filter((r) => r.status === 200);
    expect(won).toHaveLength(1);
    const owned = (await packs(buyer)).filter((p) => p.owned);
    expect(owned).toHaveLength(1);
    const left = await balance(buyer);
    expect(left).toBe(money - owned[0]!.neonPrice!);
    expect(won[0]!.body.balance).toBe(left);
    expect(left).toBeGreaterThanOrEqual(0);
  });
});

describe('sending stickers', () => {
  it('sends a sticker of a free or owned pack as a STICKER message; refuses a locked one', async () => {
    const member = await createUser(svc.url);
    await joinAll(svc.url, owner, server.id, [member]);
    const channel = await createChannel(svc.url, owner, server.id, { name: 'stickers' });
    const list = await packs(member);
    const free = list.find((p) => p.isDefault)!.stickers[0]!;
    const locked = list.find((p) => !p.isDefault)!.stickers[0]!;

    const sent = await api(member, 'POST', `/stickers/${free.id}/send`, { channelId: channel.id });
    expect(sent.status).toBe(200);
    const [message] = (await page(svc.url, member, channel.id)).messages as Message[];
    expect(message).toMatchObject({ type: 'STICKER', userId: member.user.id });
    expect(JSON.parse(message!.content) as StickerContent).toEqual({
      stickerId: free.id,
      packId: list.find((p) => p.isDefault)!.id,
      name: free.name,
      imageUrl: free.imageUrl,
    });

    const refused = await api(member, 'POST', `/stickers/${locked.id}/send`, { channelId: channel.id });
    expect(refused.body.code).toBe('STICKER_PACK_NOT_OWNED');
    expect((await api(member, 'POST', '/stickers/nope/send', { channelId: channel.id })).body.code).toBe(
      'STICKER_NOT_FOUND',
    );
    expect((await api(member, 'POST', `/stickers/${free.id}/send`, {})).status).toBe(400);
    const stranger = await createUser(svc.url);
    const door = await api(stranger, 'POST', `/stickers/${free.id}/send`, { channelId: channel.id });
    expect({ status: door.status, code: door.body.code }).toEqual({ status: 403, code: 'NOT_A_MEMBER' });
    expect((await page(svc.url, member, channel.id)).messages).toHaveLength(1);
  });
});

describe('GIFs without a GIF service', () => {
  it('pages the local set and says so', async () => {
    const first = (await api(owner, 'GET', '/gifs/trending?limit=3')).body as GifPage;
    expect(first.provider).toBe('local');
    expect(first.results).toHaveLength(3);
    expect(first.next).toBe('3');
    const seen = [...first.results];
    let next = first.next;
    while (next) {
      const more = (await api(owner, 'GET', `/gifs/trending?limit=3&pos=${next}`)).body as GifPage;
      seen.push(...more.results);
      next = more.next;
    }
    expect(new Set(seen.map((g) => g.id)).size).toBe(seen.length);
    expect(seen.length).toBeGreaterThanOrEqual(6);

    const gif = seen[0]!;
    const res = await fetch(`${svc.url}/${gif.url.split('/').slice(1).join('/')}`);
    const bytes = Buffer.from(await res.arrayBuffer());
    expect(res.headers.get('content-type')).toBe('image/gif');
    expect(bytes.subarray(0, 6).toString('latin1')).toBe('GIF89a');
    expect(bytes.readUInt16LE(6)).toBe(gif.width);
  });

  it('searches titles and tags, and answers an empty page for no match', async () => {
    const party = (await api(owner, 'GET', '/gifs/search?q=PARTY&limit=20')).body as GifPage;
    expect(party.results.length).toBeGreaterThan(0);
    expect(party.next).toBeNull();
    const none = (await api(owner, 'GET', '/gifs/search?q=zzzz')).body as GifPage;
    expect(none).toEqual({ results: [], next: null, provider: 'local' });
  });

  it.each([
    ['a signed-out caller', '/gifs/trending', false, 401],
    ['a made-up position', '/gifs/trending?pos=-1', true, 400],
    ['a limit out of range', '/gifs/search?q=a&limit=500', true, 400],
  ])('refuses %s', async (_name, path, signedIn, status) => {
    const res = signedIn ? await api(owner, 'GET', path) : await call(svc.url, 'GET', path);
    expect(res.status).toBe(status);
  });

  it('serves nothing outside the set', async () => {
    for (const path of [
      '/api/v1/gifs/local/nope.gif',
      '/api/v1/gifs/local/..%2Fx.gif',
      '/api/v1/stickers/images/x.svg',
    ]) {
      expect((await fetch(`${svc.url}${path}`)).status).toBe(404);
    }
  });
});
