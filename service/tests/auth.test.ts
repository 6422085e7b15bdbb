import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, latestCode, login } from './support/users.js';

let svc: TestService;
let serial = 0;
beforeAll(async () => {
  svc = await startTestService();
});
afterAll(async () => svc.close());

async function verificationFor(email: string, type = 'register'): Promise<string> {
  expect((await call(svc.url, 'POST', '/auth/otp/send', { body: { email, type, locale: 'en' } })).status).toBe(200);
  const code = await latestCode(svc.url, email, type);
  const verified = await call(svc.url, 'POST', '/auth/otp/verify', { body: { email, code, type } });
  expect(verified.status).toBe(200);
  return verified.body.verificationToken as string;
}

describe('registration through the outbox code', () => {
  it('registers, answers tokens and the five user fields, and /auth/me gives the whole record', async () => {
    const email = 'Reg.One@Example.test';
    const verificationToken = await verificationFor(email);
    const res = await call(svc.url, 'POST', '/auth/register', {
      body: {
        email,
        password: 'Secret123',
        username: 'reg_one',
        kvkkConsent: true,
        dataProcessingConsent: true,
        verificationToken,
      },
    });
    expect(res.status).toBe(200);
    expect(res.body).toEqual({
      tokens: { accessToken: expect.any(String), refreshToken: expect.any(String) },
      user: { id: expect.any(String), email, username: 'reg_one', displayName: 'reg_one', avatarUrl: null },
    });
    const me = await call(svc.url, 'GET', '/auth/me', { token: res.body.tokens.accessToken });
    expect(me.status).toBe(200);
    expect(me.body).toMatchObject({
      id: res.body.user.id,
      email,
      hasPassword: true,
      needsSetup: false,
      status: 'ONLINE',
    });
    expect(Object.keys(me.body)).toHaveLength(28);
  });

  it('refuses a second use of the same verification token', async () => {
    const email = 'twice@example.test';
    const verificationToken = await verificationFor(email);
    const body = { email, password: 'Secret123', kvkkConsent: true, dataProcessingConsent: true, verificationToken };
    expect((await call(svc.url, 'POST', '/auth/register', { body: { ...body, username: 'twice_a' } })).status).toBe(
      200,
    );
    const again = await call(svc.url, 'POST', '/auth/register', {
      body: { ...body, email: 'other@example.test', username: 'twice_b' },
    });
    expect(again.body).toEqual({
      statusCode: 400,
      message: 'Invalid or expired verification token',
      code: 'VERIFICATION_INVALID',
    });
  });

  it.each([
    ['without consent', { kvkkConsent: false }, 400, 'Both consents are required'],
    ['with a taken username', { username: 'reg_one' }, 409, 'Username is already taken'],
    ['with a taken username in other letter case', { username: 'REG_ONE' }, 409, 'Username is already taken'],
    [
      'without any proof of the address',
      { verificationToken: undefined },
      400,
      'Invalid or expired verification token',
    ],
  ])('refuses registration %s and keeps the token usable', async (_name, change, status, message) => {
    serial += 1;
    const email = `case${serial}@example.test`;
    const verificationToken = await verificationFor(email);
    const base = {
      email,
      password: 'Secret123',
      username: `case_user_${serial}`,
      kvkkConsent: true,
      dataProcessingConsent: true,
      verificationToken,
    };
    const res = await call(svc.url, 'POST', '/auth/register', { body: { ...base, ...change } });
    expect(res.status).toBe(status);
    expect(res.body.message).toBe(message);
    expect((await call(svc.url, 'POST', '/auth/register', { body: base })).status).toBe(200);
  });

  it('refuses a code request for an address that already has an account', async () => {
    const res = await call(svc.url, 'POST', '/auth/otp/send', {
      body: { email: 'reg.one@example.test', type: 'register' },
    });
    expect(res.body).toEqual({ statusCode: 409, message: 'Email is already registered', code: 'EMAIL_TAKEN' });
  });
});

describe('sign-in', () => {
  it('signs in with the right password, in any letter case of the address', async () => {
    const user = await createUser(svc.url, { email: 'case.login@example.test' });
    const res = await login(svc.url, 'CASE.login@example.test', user.password);
    expect(res.user).toEqual(user.user);
  });

  it.each([
    ['a wrong password', 'case.login@example.test', 'Wrong1234'],
    ['an unknown address', 'nobody@example.test', 'Secret123'],
  ])('answers 400 with one text for %s (401 is kept for expired tokens)', async (_name, email, password) => {
    const res = await call(svc.url, 'POST', '/auth/login', { body: { email, password } });
    expect(res.body).toEqual({ statusCode: 400, message: 'Invalid email or password', code: 'INVALID_CREDENTIALS' });
  });
});

describe('password reset', () => {
  it('resets with an emailed code, signs out every session, and the new password works', async () => {
    const user = await createUser(svc.url);
    const verificationToken = await verificationFor(user.user.email, 'reset');
    const res = await call(svc.url, 'POST', '/auth/reset-password', {
      body: { email: user.user.email, verificationToken, newPassword: 'Changed99' },
    });
    expect(res.status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: user.accessToken })).status).toBe(401);
    expect(
      (await call(svc.url, 'POST', '/auth/login', { body: { email: user.user.email, password: user.password } }))
        .status,
    ).toBe(400);
    await login(svc.url, user.user.email, 'Changed99');
  });

  it('answers a reset request for an unknown address like any other, sending nothing', async () => {
    const res = await call(svc.url, 'POST', '/auth/otp/send', { body: { email: 'ghost@example.test', type: 'reset' } });
    expect(res.status).toBe(200);
    const outbox = await call(svc.url, 'GET', '/dev/outbox?email=ghost@example.test');
    expect(outbox.body).toEqual([]);
  });
});

describe('password change', () => {
  it('needs the current password and a code sent to the own address; other sessions end', async () => {
    const user = await createUser(svc.url);
    const other = await login(svc.url, user.user.email, user.password);
    const sent = await call(svc.url, 'POST', '/auth/otp/send', {
      body: { email: 'ignored@example.test', type: 'change' },
      token: user.accessToken,
    });
    expect(sent.status).toBe(200);
    const code = await latestCode(svc.url, user.user.email, 'change');
    const wrong = await call(svc.url, 'POST', '/auth/change-password', {
      body: { code, currentPassword: 'Nope12345', newPassword: 'Changed99' },
      token: user.accessToken,
    });
    expect(wrong.body).toEqual({ statusCode: 400, message: 'Current password is incorrect', code: 'WRONG_PASSWORD' });
    const res = await call(svc.url, 'POST', '/auth/change-password', {
      body: { code, currentPassword: user.password, newPassword: 'Changed99' },
      token: user.accessToken,
    });
    expect(res.status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: user.accessToken })).status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: other.accessToken })).status).toBe(401);
  });

  it('refuses a change code request without a signed-in user', async () => {
    const res = await call(svc.url, 'POST', '/auth/otp/send', { body: { email: 'a@example.test', type: 'change' } });
    expect(res.status).toBe(401);
  });
});

describe('complete-setup', () => {
  it('sets the chosen names and clears needsSetup', async () => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/auth/complete-setup', {
      body: { username: 'set_up_name', displayName: 'Set Up' },
      token: user.accessToken,
    });
    expect(res.body).toMatchObject({ username: 'set_up_name', displayName: 'Set Up', needsSetup: false });
  });
});
