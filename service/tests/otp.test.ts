import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { latestCode } from './support/users.js';

let svc: TestService;
let serial = 0;
beforeAll(async () => {
  svc = await startTestService();
});
afterAll(async () => svc.close());

function freshEmail(): string {
  serial += 1;
  return `otp${serial}@example.test`;
}

const send = (email: string, type = 'register') =>
  call(svc.url, 'POST', '/auth/otp/send', { body: { email, type, locale: 'tr' } });
const verify = (email: string, code: string, type = 'register') =>
  call(svc.url, 'POST', '/auth/otp/verify', { body: { email, code, type } });

describe('one-time codes', () => {
  it('puts a six-digit code in the outbox and never stores it in clear', async () => {
    const email = freshEmail();
    await send(email);
    const outbox = await call(svc.url, 'GET', `/dev/outbox?email=${email}`);
    expect(outbox.body).toEqual([
      {
        id: expect.any(String),
        to: email,
        subject: 'Your Kavrim verification code',
        text: expect.stringContaining(outbox.body[0].code),
        code: expect.stringMatching(/^\d{6}$/),
        type: 'register',
        createdAt: expect.any(String),
      },
    ]);
    const rows = await svc.app.db.selectFrom('one_time_codes').selectAll().where('email', '=', email).execute();
    expect(rows).toHaveLength(1);
    expect(rows[0]!.code_hash).not.toContain(outbox.body[0].code);
  });

  it('accepts the code with blanks inside and only once', async () => {
    const email = freshEmail();
    await send(email);
    const code = await latestCode(svc.url, email);
    const spaced = `${code.slice(0, 3)} ${code.slice(3)}`;
    const first = await verify(email, spaced);
    expect(first.body).toEqual({ verificationToken: expect.any(String) });
    expect((await verify(email, code)).body).toEqual({
      statusCode: 400,
      message: 'Invalid verification code',
      code: 'OTP_INVALID',
    });
  });

  it('refuses a second code during the cooldown with OTP_COOLDOWN', async () => {
    const email = freshEmail();
    expect((await send(email)).status).toBe(200);
    const again = await send(email);
    expect(again.status).toBe(429);
    expect(again.body).toEqual({
      statusCode: 429,
      message: 'OTP_COOLDOWN',
      code: 'OTP_COOLDOWN',
      current: expect.any(Number),
      max: 60,
    });
    // Another purpose has its own cooldown.
    expect((await send(email, 'reset')).status).toBe(200);
  });

  it('sends a new code once the cooldown has passed, and the old code stops working', async () => {
    const email = freshEmail();
    await send(email);
    const old = await latestCode(svc.url, email);
    await svc.app.db
      .updateTable('one_time_codes')
      .set({ created_at: new Date(Date.now() - 61_000).toISOString() })
      .where('email', '=', email)
      .execute();
    expect((await send(email)).status).toBe(200);
    const fresh = await latestCode(svc.url, email);
    if (fresh !== old) expect((await verify(email, old)).status).toBe(400);
    expect((await verify(email, fresh)).status).toBe(200);
  });

  it('refuses an expired code', async () => {
    const email = freshEmail();
    await send(email);
    const code = await latestCode(svc.url, email);
    await svc.app.db
      .updateTable('one_time_codes')
      .set({ expires_at: new Date(Date.now() - 1000).toISOString() })
      .where('email', '=', email)
      .execute();
    expect((await verify(email, code)).body).toEqual({
      statusCode: 400,
      message: 'Verification code has expired',
      code: 'OTP_EXPIRED',
    });
  });

  it('locks the code after five wrong attempts, even against the right one', async () => {
    const email = freshEmail();
    await send(email);
    const code = await latestCode(svc.url, email);
    const wrong = code === '000000' ? '111111' : '000000';
    const answers = [];
    for (let i = 0; i < 5; i += 1) answers.push((await verify(email, wrong)).body);
    expect(answers.slice(0, 4).map((a) => a.code)).toEqual([
      'OTP_INVALID',
      'OTP_INVALID',
      'OTP_INVALID',
      'OTP_INVALID',
    ]);
    expect(answers[4]).toEqual({
      statusCode: 429,
      message: 'Too many attempts, request a new code',
      code: 'OTP_TOO_MANY_ATTEMPTS',
      current: 5,
      max: 5,
    });
    expect((await verify(email, code)).body.code).toBe('OTP_TOO_MANY_ATTEMPTS');
  });

  it('ties a code to its address and purpose', async () => {
    const email = freshEmail();
    await send(email);
    const code = await latestCode(svc.url, email);
    expect((await verify(freshEmail(), code)).status).toBe(400);
    expect((await verify(email, code, 'reset')).status).toBe(400);
    expect((await verify(email, code)).status).toBe(200);
  });
});

describe('development outbox', () => {
  it('does not exist without development mode', async () => {
    const plain = await startTestService({ dev: false });
    try {
      const res = await call(plain.url, 'GET', '/dev/outbox?email=a@example.test');
      expect(res.status).toBe(404);
    } finally {
      await plain.close();
    }
  });

  it('needs a valid address', async () => {
    const res = await call(svc.url, 'GET', '/dev/outbox?email=nope');
    expect(res.body).toEqual({
      statusCode: 400,
      message: ['email must be a valid e-mail address'],
      code: 'VALIDATION_FAILED',
    });
  });
});
