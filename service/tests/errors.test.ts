import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ERROR_CODES } from '@kavrim/contract';
import { errorEntryOf } from '../src/errors/catalogue.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';

let svc: TestService;
beforeAll(async () => {
  svc = await startTestService({ bodyLimitBytes: 1024 });
});
afterAll(async () => svc.close());

describe('error catalogue', () => {
  it('has an entry for every code of the contract once the service is built', () => {
    const missing = ERROR_CODES.filter((code) => !errorEntryOf(code));
    expect(missing).toEqual([]);
  });
});

describe('every error body carries its code', () => {
  it.each([
    ['a validation failure', 'POST', '/auth/login', { body: {} }, 400, 'VALIDATION_FAILED'],
    ['an unknown route', 'GET', '/no-such-route', {}, 404, 'NOT_FOUND'],
    ['a body over the limit', 'POST', '/auth/login', { body: { email: 'x'.repeat(2000) } }, 400, 'BODY_TOO_LARGE'],
    [
      'broken JSON',
      'POST',
      '/auth/login',
      { rawBody: '{', headers: { 'content-type': 'application/json' } },
      400,
      'MALFORMED_BODY',
    ],
    [
      'a content type nobody reads',
      'POST',
      '/auth/login',
      { rawBody: 'x', headers: { 'content-type': 'text/x-nothing' } },
      415,
      'BAD_REQUEST',
    ],
    ['a missing token', 'GET', '/auth/me', {}, 401, 'UNAUTHORIZED'],
    [
      'a catalogued failure',
      'POST',
      '/auth/login',
      { body: { email: 'a@b.co', password: 'x' } },
      400,
      'INVALID_CREDENTIALS',
    ],
  ] as const)('%s', async (_name, method, path, opts, status, code) => {
    const res = await call(svc.url, method, path, opts);
    expect(res.status).toBe(status);
    expect(res.body).toMatchObject({ statusCode: status, code });
    expect(res.body.message).toBeTruthy();
  });
});
