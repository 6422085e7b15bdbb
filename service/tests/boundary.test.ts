import { PassThrough } from 'node:stream';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, latestCode } from './support/users.js';

let svc: TestService;
const log: string[] = [];

beforeAll(async () => {
  const stream = new PassThrough();
  stream.on('data', (chunk: Buffer) => log.push(chunk.toString()));
  svc = await startTestService({ bodyLimitBytes: 4096, uploadLimitBytes: 64 * 1024 }, { logStream: stream });
});
afterAll(async () => svc.close());

describe('validation errors', () => {
  it.each([
    ['sign-in with nothing', '/auth/login', {}, ['email is required', 'password is required']],
    [
      'sign-in with a bad address',
      '/auth/login',
      { email: 'nope', password: 'x' },
      ['email must be a valid e-mail address'],
    ],
    [
      'registration with weak fields',
      '/auth/register',
      { email: 'a@b.co', password: 'short', username: 'a!', kvkkConsent: 'yes', dataProcessingConsent: true },
      [
        'password must be at least 8 characters',
        'password must contain a digit',
        'password must contain an upper-case letter',
        'username must be 3-32 letters, digits or underscores',
        'kvkkConsent must be true or false',
      ],
    ],
    [
      'a code of five digits',
      '/auth/otp/verify',
      { email: 'a@b.co', code: '12345', type: 'register' },
      ['code must be 6 digits'],
    ],
    [
      'an unknown code purpose',
      '/auth/otp/send',
      { email: 'a@b.co', type: 'login' },
      ['type must be one of register, reset, change'],
    ],
    ['a body that is not an object', '/auth/login', [1, 2], ['Request body must be a JSON object']],
  ])('answers 400 with every problem as a list: %s', async (_name, path, body, messages) => {
    const res = await call(svc.url, 'POST', path, { body });
    expect(res.body).toEqual({ statusCode: 400, message: messages, code: 'VALIDATION_FAILED' });
  });
});

describe('malformed and oversized bodies', () => {
  it.each([
    ['broken JSON', '{"email": '],
    ['JSON with a trailing comma', '{"email": "a@b.co",}'],
  ])('answers 400 for %s', async (_name, rawBody) => {
    const res = await call(svc.url, 'POST', '/auth/login', {
      rawBody,
      headers: { 'content-type': 'application/json' },
    });
    expect(res.body).toEqual({ statusCode: 400, message: 'Request body is not valid JSON', code: 'MALFORMED_BODY' });
  });

  it('answers 400 for a body over the limit', async () => {
    const res = await call(svc.url, 'POST', '/auth/login', { body: { email: 'a@b.co', password: 'x'.repeat(8000) } });
    expect(res.body).toEqual({ statusCode: 400, message: 'Request body is too large', code: 'BODY_TOO_LARGE' });
  });

  it('ignores prototype keys rather than failing', async () => {
    const res = await call(svc.url, 'POST', '/auth/login', {
      rawBody: '{"email":"a@b.co","password":"x","__proto__":{"admin":true}}',
      headers: { 'content-type': 'application/json' },
    });
    expect(res.status).toBeLessThan(500);
  });
});

describe('uploads', () => {
  function form(content: Blob, name = 'photo.png', field = 'file'): FormData {
    const data = new FormData();
    data.append(field, content, name);
    return data;
  }

  it('stores the file and serves it back from the media path', async () => {
    const user = await createUser(svc.url);
    const bytes = new Uint8Array([137, 80, 78, 71, 1, 2, 3, 4]);
    const res = await call(svc.url, 'POST', '/storage/upload?serverId=s1', {
      rawBody: form(new Blob([bytes], { type: 'image/png' }), '../../etc/pic.png'),
      token: user.accessToken,
    });
    expect(res.body).toEqual({
      url: expect.stringMatching(/^media\/uploads\/[0-9a-f-]{36}\.png$/),
      originalName: 'pic.png',
      size: 8,
      mimeType: 'image/png',
    });
    const served = await fetch(`${svc.url}/${res.body.url.split('/').slice(1).join('/')}`);
    expect(served.status).toBe(200);
    expect(new Uint8Array(await served.arrayBuffer())).toEqual(bytes);
    expect(served.headers.get('x-content-type-options')).toBe('nosniff');
    expect(served.headers.get('content-security-policy')).toContain('sandbox');
  });

  it('accepts files larger than the JSON body limit', async () => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/storage/upload', {
      rawBody: form(new Blob([new Uint8Array(20 * 1024)]), 'big.bin'),
      token: user.accessToken,
    });
    expect(res.body).toMatchObject({ size: 20 * 1024, originalName: 'big.bin', mimeType: 'application/octet-stream' });
  });

  it.each([
    ['without sign-in', false, () => form(new Blob(['x'])), 401],
    ['with another part name', true, () => form(new Blob(['x']), 'a.txt', 'other'), 400],
    ['over the size limit', true, () => form(new Blob([new Uint8Array(65 * 1024)])), 400],
  ])('refuses an upload %s', async (_name, signedIn, body, status) => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/storage/upload', {
      rawBody: body(),
      token: signedIn ? user.accessToken : undefined,
    });
    expect(res.status).toBe(status);
    expect(typeof res.body.message).toBe('string');
  });

  it('answers a JSON body with a clear 400', async () => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/storage/upload', { body: { file: 'x' }, token: user.accessToken });
    expect(res.body).toEqual({
      statusCode: 400,
      message: 'A file part named "file" is required',
      code: 'FILE_MISSING',
    });
  });
});

describe('request log', () => {
  it('never contains passwords, tokens or codes', async () => {
    const user = await createUser(svc.url, { password: 'LogSecret77' });
    await call(svc.url, 'POST', '/auth/refresh', { body: { refreshToken: user.refreshToken } });
    await call(svc.url, 'GET', `/auth/me?token=${user.accessToken}`, { token: user.accessToken });
    await call(svc.url, 'POST', '/auth/otp/send', { body: { email: user.user.email, type: 'reset' } });
    const code = await latestCode(svc.url, user.user.email, 'reset');
    await call(svc.url, 'POST', '/auth/otp/verify', { body: { email: user.user.email, code, type: 'reset' } });
    const requestLines = log
      .join('')
      .split('\n')
      .filter((line) => line.includes('"req"') || line.includes('"res"'));
    expect(requestLines.length).toBeGreaterThan(5);
    const text = requestLines.join('\n');
    for (const secret of ['LogSecret77', user.accessToken, user.refreshToken, code]) expect(text).not.toContain(secret);
    expect(text).toContain('/api/v1/auth/me?[redacted]');
  });
});
