import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ServiceConfig } from '../src/config.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, latestCode } from './support/users.js';

const services: TestService[] = [];
async function serve(overrides: Partial<ServiceConfig> = {}): Promise<TestService> {
  const svc = await startTestService(overrides);
  services.push(svc);
  return svc;
}
afterAll(async () => {
  await Promise.all(services.map((svc) => svc.close()));
});

let svc: TestService;
beforeAll(async () => {
  svc = await serve({
    throttle: { loginFailuresPerAddress: 3, authRequestsPerClientPerMinute: 10_000, codesPerAddressPerDay: 3 },
  });
});

async function page(base: string, path: string): Promise<{ status: number; html: string }> {
  const res = await fetch(`${base}/api/v1${path}`);
  return { status: res.status, html: await res.text() };
}
const stateIn = (html: string): string => /name="state" value="([^"]+)"/.exec(html)?.[1] ?? 'none';
/** Forgets the code rows of an address, as if the resend cooldown had passed. */
const waitOutCooldown = (email: string): Promise<unknown> =>
  svc.app.db.deleteFrom('one_time_codes').where('email', '=', email).execute();

describe('the OAuth stand-in vouches only for proven addresses', () => {
  it.each([
    ['a completion without a code', { code: '' }],
    ['a completion with a wrong code', { code: '000000' }],
    ['the old "new identity" completion', { identity: 'new', code: undefined }],
  ])('refuses %s for an existing account', async (_name, extra) => {
    const victim = await createUser(svc.url);
    const start = await page(svc.url, '/auth/google/start?source=desktop');
    const codePage = await page(
      svc.url,
      `/auth/oauth/local/code?${new URLSearchParams({ provider: 'google', source: 'desktop', state: stateIn(start.html), email: victim.user.email, name: 'X' })}`,
    );
    const query: Record<string, string> = {
      provider: 'google',
      source: 'desktop',
      state: stateIn(codePage.html),
      email: victim.user.email,
      name: 'X',
    };
    for (const [key, value] of Object.entries(extra)) if (value !== undefined) query[key] = value;
    const done = await page(svc.url, `/auth/oauth/local/complete?${new URLSearchParams(query)}`);
    expect(done.status).toBe(400);
    expect(done.html).not.toContain('kavrim://auth/callback');
  });

  it('lists nobody on the start page, and the proven owner still gets in', async () => {
    const owner = await createUser(svc.url);
    const start = await page(svc.url, '/auth/google/start?source=desktop');
    const fields = { provider: 'google', source: 'desktop', email: owner.user.email, name: 'Owner' };
    const codePage = await page(
      svc.url,
      `/auth/oauth/local/code?${new URLSearchParams({ ...fields, state: stateIn(start.html) })}`,
    );
    const code = await latestCode(svc.url, owner.user.email, 'oauth');
    const done = await page(
      svc.url,
      `/auth/oauth/local/complete?${new URLSearchParams({ ...fields, state: stateIn(codePage.html), code })}`,
    );
    expect(done.html).toContain('kavrim://auth/callback?token=');
    const visitor = await page(svc.url, '/auth/google/start?source=desktop');
    expect(visitor.html).not.toContain(owner.user.email);
    expect(visitor.html).not.toContain('Continue as');
  });

  it('is switched off where real providers are configured', async () => {
    const off = await serve({ oauthStandIn: false });
    for (const path of ['/auth/google/start?source=web', '/auth/steam?source=web']) {
      const res = await page(off.url, path);
      expect(res.status).toBe(404);
      expect(res.html).not.toContain('name="state"');
    }
  });
});

describe('guessing is throttled', () => {
  it.each([
    [
      'wrong passwords past the limit lock the address, even for the right one',
      ['x', 'x', 'x', 'right'],
      [400, 400, 400, 429],
    ],
    ['a user under the limit signs in', ['x', 'x', 'right'], [400, 400, 200]],
  ])('%s', async (_name, passwords, statuses) => {
    const user = await createUser(svc.url);
    const seen: number[] = [];
    for (const password of passwords) {
      const res = await call(svc.url, 'POST', '/auth/login', {
        body: { email: user.user.email, password: password === 'right' ? user.password : password },
      });
      seen.push(res.status);
      if (res.status === 429) expect(res.body).toMatchObject({ code: 'RATE_LIMITED', max: 900 });
    }
    expect(seen).toEqual(statuses);
  });

  it('caps the codes one address receives per day', async () => {
    const email = `capped_${Date.now()}@example.test`;
    const statuses: number[] = [];
    for (let i = 0; i < 4; i += 1) {
      await waitOutCooldown(email);
      statuses.push((await call(svc.url, 'POST', '/auth/otp/send', { body: { email, type: 'register' } })).status);
    }
    expect(statuses).toEqual([200, 200, 200, 429]);
  });

  it('limits calls per client with the error shape and Retry-After', async () => {
    const strict = await serve({
      throttle: { loginFailuresPerAddress: 100, authRequestsPerClientPerMinute: 3, codesPerAddressPerDay: 10 },
    });
    const statuses: number[] = [];
    let last: Awaited<ReturnType<typeof call>> | null = null;
    for (let i = 0; i < 4; i += 1) {
      last = await call(strict.url, 'POST', '/auth/login', { body: { email: `c${i}@example.test`, password: 'x' } });
      statuses.push(last.status);
    }
    expect(statuses).toEqual([400, 400, 400, 429]);
    expect(last!.body).toMatchObject({ statusCode: 429, code: 'RATE_LIMITED', message: expect.any(String) });
    expect(Number(last!.headers.get('retry-after'))).toBeGreaterThan(0);
    // Routes without the limit stay open to the same client.
    expect((await call(strict.url, 'GET', '/health')).status).toBe(200);
  });
});

describe('known and unknown addresses answer alike', () => {
  it('gives a second reset request the same answer for a known and an unknown address', async () => {
    const known = await createUser(svc.url);
    const answers = [];
    for (const email of [known.user.email, `nobody_${Date.now()}@example.test`]) {
      const first = await call(svc.url, 'POST', '/auth/otp/send', { body: { email, type: 'reset' } });
      const second = await call(svc.url, 'POST', '/auth/otp/send', { body: { email, type: 'reset' } });
      answers.push([first.status, second.status, second.body.code]);
    }
    expect(answers[0]).toEqual([200, 429, 'OTP_COOLDOWN']);
    expect(answers[1]).toEqual(answers[0]);
  });

  it.each([
    ['a taken address', (u: { email: string; username: string }) => ({ email: u.email, username: 'fresh_name_1' })],
    [
      'a taken name',
      (u: { email: string; username: string }) => ({ email: 'fresh1@example.test', username: u.username }),
    ],
  ])('checks a made-up verification token before saying %s is taken', async (_name, pick) => {
    const existing = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/auth/register', {
      body: {
        ...pick({ email: existing.user.email, username: existing.user.username }),
        password: 'Secret123',
        kvkkConsent: true,
        dataProcessingConsent: true,
        verificationToken: 'made-up',
      },
    });
    expect(res.body).toMatchObject({ statusCode: 400, code: 'VERIFICATION_INVALID' });
  });

  it('still says a name is taken to someone who proved their address', async () => {
    const existing = await createUser(svc.url);
    const email = `proven_${Date.now()}@example.test`;
    await call(svc.url, 'POST', '/auth/otp/send', { body: { email, type: 'register' } });
    const code = await latestCode(svc.url, email, 'register');
    const { verificationToken } = (
      await call(svc.url, 'POST', '/auth/otp/verify', { body: { email, code, type: 'register' } })
    ).body;
    const res = await call(svc.url, 'POST', '/auth/register', {
      body: {
        email,
        username: existing.user.username,
        password: 'Secret123',
        kvkkConsent: true,
        dataProcessingConsent: true,
        verificationToken,
      },
    });
    expect(res.body).toMatchObject({ statusCode: 409, code: 'USERNAME_TAKEN' });
  });
});

describe('two tabs refreshing at once', () => {
  const refresh = (base: string, refreshToken: string) =>
    call(base, 'POST', '/auth/refresh', { body: { refreshToken } });

  it('both keep working: the same new refresh token, two working access tokens, one live session', async () => {
    const user = await createUser(svc.url);
    const [a, b] = await Promise.all([refresh(svc.url, user.refreshToken), refresh(svc.url, user.refreshToken)]);
    expect([a.status, b.status]).toEqual([200, 200]);
    expect(a.body.tokens.refreshToken).toBe(b.body.tokens.refreshToken);
    for (const tab of [a, b]) {
      expect((await call(svc.url, 'GET', '/auth/me', { token: tab.body.tokens.accessToken })).status).toBe(200);
    }
    expect((await refresh(svc.url, a.body.tokens.refreshToken)).status).toBe(200);
  });

  it('takes a replay after the grace period as theft and ends the session', async () => {
    const quick = await serve({ refreshGraceSeconds: 1 });
    const user = await createUser(quick.url);
    const rotated = await refresh(quick.url, user.refreshToken);
    await new Promise((r) => setTimeout(r, 1200));
    expect((await refresh(quick.url, user.refreshToken)).status).toBe(401);
    expect((await call(quick.url, 'GET', '/auth/me', { token: rotated.body.tokens.accessToken })).status).toBe(401);
  });
});

describe('shown names', () => {
  it.each([
    ['a NUL', 'Ay\u0000se', 400],
    ['a right-to-left override', 'evil\u202Egnp.exe', 400],
    ['a zero-width space', 'Ay\u200Bse', 400],
    ['only blanks', '   ', 400],
    ['letters of any script and emoji', 'Ayşe Мерт 👨‍👩‍👧', 200],
  ])('%s: answers %s', async (_name, displayName, status) => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/auth/complete-setup', { body: { displayName }, token: user.accessToken });
    expect(res.status).toBe(status);
    if (status === 400) expect(res.body.code).toBe('VALIDATION_FAILED');
    else expect(res.body.displayName).toBe(displayName);
  });
});
