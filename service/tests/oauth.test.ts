import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, latestCode } from './support/users.js';

let svc: TestService;
beforeAll(async () => {
  svc = await startTestService();
});
afterAll(async () => svc.close());

async function startPage(path: string): Promise<{ html: string; state: string; headers: Headers }> {
  const res = await fetch(`${svc.url}/api/v1${path}`);
  expect(res.status).toBe(200);
  const html = await res.text();
  const state = /name="state" value="([^"]+)"/.exec(html)?.[1];
  if (!state) throw new Error('no state on the start page');
  return { html, state, headers: res.headers };
}

async function complete(query: Record<string, string>): Promise<{ status: number; html: string }> {
  const res = await fetch(`${svc.url}/api/v1/auth/oauth/local/complete?${new URLSearchParams(query)}`);
  return { status: res.status, html: await res.text() };
}

function deepLinkIn(html: string): URL {
  const href = /id="open" href="([^"]+)"/.exec(html)?.[1];
  if (!href) throw new Error('no deep link on the page');
  return new URL(href.replace(/&#38;/g, '&'));
}

describe('OAuth stand-in', () => {
  it('says it is a local stand-in and sends no referrer and no caching', async () => {
    const { html, headers } = await startPage('/auth/google/start?source=desktop');
    expect(html).toContain('no Google sign-in configured');
    expect(headers.get('cache-control')).toBe('no-store');
    expect(headers.get('referrer-policy')).toBe('no-referrer');
  });

  it('registers a new Google identity through the profile deep link, then signs it in with tokens', async () => {
    const { state } = await startPage('/auth/google/start?source=desktop');
    const first = await complete({
      provider: 'google',
      source: 'desktop',
      state,
      identity: 'new',
      email: 'g.user@example.test',
      name: 'G User',
    });
    const link = deepLinkIn(first.html);
    expect(link.protocol).toBe('kavrim:');
    expect(link.host + link.pathname).toBe('auth/callback');
    expect(link.searchParams.get('type')).toBe('profile');
    expect(link.searchParams.get('email')).toBe('g.user@example.test');
    expect(link.searchParams.get('provider')).toBe('google');
    const oauthToken = link.searchParams.get('oauth_profile_token')!;

    // The provider vouched for the address: no code is needed.
    const registered = await call(svc.url, 'POST', '/auth/register', {
      body: {
        email: 'g.user@example.test',
        password: 'Secret123',
        username: 'g_user',
        kvkkConsent: true,
        dataProcessingConsent: true,
        oauthToken,
      },
    });
    expect(registered.status).toBe(200);
    const me = await call(svc.url, 'GET', '/auth/me', { token: registered.body.tokens.accessToken });
    expect(me.body.googleId).toEqual(expect.any(String));

    const again = await startPage('/auth/google/start?source=desktop');
    expect(again.html).toContain('g.user@example.test');
    const second = await complete({
      provider: 'google',
      source: 'desktop',
      state: again.state,
      identity: me.body.googleId,
    });
    const signedIn = deepLinkIn(second.html);
    expect([...signedIn.searchParams.keys()]).toEqual(['token', 'refresh', 'new']);
    const viaLink = await call(svc.url, 'GET', '/auth/me', { token: signedIn.searchParams.get('token')! });
    expect(viaLink.body.id).toBe(me.body.id);
    // The profile token was used up.
    const reuse = await call(svc.url, 'POST', '/auth/register', {
      body: {
        email: 'g.user@example.test',
        password: 'Secret123',
        username: 'g_user2',
        kvkkConsent: true,
        dataProcessingConsent: true,
        oauthToken,
      },
    });
    expect(reuse.body).toEqual({
      statusCode: 400,
      message: 'Invalid or expired OAuth token',
      code: 'OAUTH_TOKEN_INVALID',
    });
  });

  it('makes a Steam registration prove an e-mail with a code', async () => {
    const { state } = await startPage('/auth/steam?source=desktop');
    const done = await complete({ provider: 'steam', source: 'desktop', state, identity: 'new', name: 'Steamer' });
    const link = deepLinkIn(done.html);
    expect(link.searchParams.get('email')).toBe('');
    expect(link.searchParams.get('provider')).toBe('steam');
    const oauthToken = link.searchParams.get('oauth_profile_token')!;
    const body = {
      email: 'steamer@example.test',
      password: 'Secret123',
      username: 'steamer',
      kvkkConsent: true,
      dataProcessingConsent: true,
      oauthToken,
    };
    expect((await call(svc.url, 'POST', '/auth/register', { body })).status).toBe(400);
    await call(svc.url, 'POST', '/auth/otp/send', { body: { email: body.email, type: 'register' } });
    const code = await latestCode(svc.url, body.email);
    const { verificationToken } = (
      await call(svc.url, 'POST', '/auth/otp/verify', { body: { email: body.email, code, type: 'register' } })
    ).body;
    const registered = await call(svc.url, 'POST', '/auth/register', { body: { ...body, verificationToken } });
    expect(registered.status).toBe(200);
    const me = await call(svc.url, 'GET', '/auth/me', { token: registered.body.tokens.accessToken });
    expect(me.body.steamId).toMatch(/^7656119\d{10}$/);
  });

  it('links a Google identity to the account that already has its address', async () => {
    const user = await createUser(svc.url, { email: 'existing@example.test' });
    const { state } = await startPage('/auth/google/start?source=desktop');
    const done = await complete({
      provider: 'google',
      source: 'desktop',
      state,
      identity: 'new',
      email: 'existing@example.test',
      name: 'Ex',
    });
    const token = deepLinkIn(done.html).searchParams.get('token')!;
    expect((await call(svc.url, 'GET', '/auth/me', { token })).body.id).toBe(user.user.id);
  });

  it('hands a browser pop-up its result in the title and by message', async () => {
    const { state } = await startPage('/auth/google/start?source=web');
    const done = await complete({
      provider: 'google',
      source: 'web',
      state,
      identity: 'new',
      email: 'popup@example.test',
      name: 'Pop',
    });
    const title = /document\.title = "kavrim-oauth-profile:([^"]+)"/.exec(done.html)?.[1];
    expect(title).toBeTruthy();
    const payload = JSON.parse(Buffer.from(title!, 'base64').toString('utf8'));
    expect(payload).toEqual({
      type: 'kavrim-oauth-profile',
      oauthProfileToken: expect.any(String),
      email: 'popup@example.test',
      provider: 'google',
    });
    expect(done.html).toContain('postMessage');
    expect(done.html).toContain('/auth/oauth-callback#');
  });

  it.each([
    ['a used state', true],
    ['an unknown state', false],
  ])('refuses a completion with %s', async (_name, reuse) => {
    const { state } = await startPage('/auth/steam?source=desktop');
    if (reuse) await complete({ provider: 'steam', source: 'desktop', state, identity: 'new', name: 'Once' });
    const res = await complete({
      provider: 'steam',
      source: 'desktop',
      state: reuse ? state : 'forged',
      identity: 'new',
      name: 'Twice',
    });
    expect(res.status).toBe(400);
    expect(res.html).not.toContain('kavrim://');
  });
});
