import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, latestCode } from './support/users.js';

let svc: TestService;
beforeAll(async () => {
  svc = await startTestService();
});
afterAll(async () => svc.close());

type Provider = 'google' | 'steam';
type Source = 'desktop' | 'web';

async function page(path: string): Promise<{ status: number; html: string; headers: Headers }> {
  const res = await fetch(`${svc.url}/api/v1${path}`);
  return { status: res.status, html: await res.text(), headers: res.headers };
}

function stateIn(html: string): string {
  const state = /name="state" value="([^"]+)"/.exec(html)?.[1];
  if (!state) throw new Error('no state on the page');
  return state;
}

const startPath = (provider: Provider, source: Source): string =>
  provider === 'google' ? `/auth/google/start?source=${source}` : `/auth/steam?source=${source}`;

/** The whole stand-in flow: start page, code to the address, code page, completion page. */
async function signInThroughStandIn(
  provider: Provider,
  source: Source,
  email: string,
  name = '',
): Promise<{ status: number; html: string }> {
  const start = await page(startPath(provider, source));
  const fields = { provider, source, email, name };
  const codePage = await page(
    `/auth/oauth/local/code?${new URLSearchParams({ ...fields, state: stateIn(start.html) })}`,
  );
  expect(codePage.status).toBe(200);
  const code = await latestCode(svc.url, email, 'oauth');
  return page(`/auth/oauth/local/complete?${new URLSearchParams({ ...fields, state: stateIn(codePage.html), code })}`);
}

function deepLinkIn(html: string): URL {
  const href = /id="open" href="([^"]+)"/.exec(html)?.[1];
  if (!href) throw new Error('no deep link on the page');
  return new URL(href.replace(/&#38;/g, '&'));
}

describe('OAuth stand-in', () => {
  it('says it is a local stand-in and sends no referrer and no caching', async () => {
    const { html, headers } = await page('/auth/google/start?source=desktop');
    expect(html).toContain('no Google sign-in configured');
    expect(headers.get('cache-control')).toBe('no-store');
    expect(headers.get('referrer-policy')).toBe('no-referrer');
  });

  it('registers a new Google identity through the profile deep link, then signs it in with tokens', async () => {
    const first = await signInThroughStandIn('google', 'desktop', 'g.user@example.test', 'G User');
    const link = deepLinkIn(first.html);
    expect(link.protocol).toBe('kavrim:');
    expect(link.host + link.pathname).toBe('auth/callback');
    expect(link.searchParams.get('type')).toBe('profile');
    expect(link.searchParams.get('email')).toBe('g.user@example.test');
    expect(link.searchParams.get('provider')).toBe('google');
    const oauthToken = link.searchParams.get('oauth_profile_token')!;

    // The stand-in proved the address with a code: registration needs no second one.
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

    // Signing in again proves the address again and finds the same identity.
    // (The 60 s resend cooldown is waited out by removing the used code.)
    await svc.app.db.deleteFrom('one_time_codes').where('type', '=', 'oauth').execute();
    const second = await signInThroughStandIn('google', 'desktop', 'g.user@example.test');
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
    const done = await signInThroughStandIn('steam', 'desktop', 'steam.owner@example.test', 'Steamer');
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

  it('links a Google identity to the account that already has its address once the address is proven', async () => {
    const user = await createUser(svc.url, { email: 'existing@example.test' });
    const done = await signInThroughStandIn('google', 'desktop', 'existing@example.test', 'Ex');
    const token = deepLinkIn(done.html).searchParams.get('token')!;
    expect((await call(svc.url, 'GET', '/auth/me', { token })).body.id).toBe(user.user.id);
  });

  it('hands a browser pop-up its result in the title and by message', async () => {
    const done = await signInThroughStandIn('google', 'web', 'popup@example.test', 'Pop');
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
  ])('refuses a code request with %s', async (_name, reuse) => {
    const start = await page('/auth/steam?source=desktop');
    const query = { provider: 'steam', source: 'desktop', email: 'once@example.test', name: 'Once' };
    const state = stateIn(start.html);
    if (reuse) await page(`/auth/oauth/local/code?${new URLSearchParams({ ...query, state })}`);
    const res = await page(
      `/auth/oauth/local/code?${new URLSearchParams({ ...query, state: reuse ? state : 'forged' })}`,
    );
    expect(res.status).toBe(400);
    expect(res.html).not.toContain('name="code"');
  });
});
