import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, login } from './support/users.js';

let svc: TestService;
beforeAll(async () => {
  svc = await startTestService();
});
afterAll(async () => svc.close());

const refresh = (refreshToken: string) => call(svc.url, 'POST', '/auth/refresh', { body: { refreshToken } });

describe('refresh tokens', () => {
  it('rotates: each refresh gives a new pair and the new access token works', async () => {
    const user = await createUser(svc.url);
    const first = await refresh(user.refreshToken);
    expect(first.status).toBe(200);
    expect(first.body).toEqual({ tokens: { accessToken: expect.any(String), refreshToken: expect.any(String) } });
    expect(first.body.tokens.refreshToken).not.toBe(user.refreshToken);
    const second = await refresh(first.body.tokens.refreshToken);
    expect(second.status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: second.body.tokens.accessToken })).status).toBe(200);
  });

  it('ends the whole session when a rotated token is used again after its successor', async () => {
    const user = await createUser(svc.url);
    const successor = await refresh(user.refreshToken);
    const rotated = await refresh(successor.body.tokens.refreshToken);
    const reuse = await refresh(user.refreshToken);
    expect(reuse.body).toEqual({
      statusCode: 401,
      message: 'Invalid or expired refresh token',
      code: 'INVALID_REFRESH_TOKEN',
    });
    // The legitimate holder's newer tokens die with the session.
    expect((await refresh(rotated.body.tokens.refreshToken)).status).toBe(401);
    expect((await call(svc.url, 'GET', '/auth/me', { token: rotated.body.tokens.accessToken })).status).toBe(401);
    expect(await svc.app.verifyAccessToken(rotated.body.tokens.accessToken)).toBeNull();
  });

  it('leaves other sessions of the same user alone on reuse', async () => {
    const user = await createUser(svc.url);
    const laptop = await login(svc.url, user.user.email, user.password);
    const next = await refresh(user.refreshToken);
    await refresh(next.body.tokens.refreshToken);
    expect((await refresh(user.refreshToken)).status).toBe(401);
    expect((await call(svc.url, 'GET', '/auth/me', { token: laptop.accessToken })).status).toBe(200);
  });

  it.each([
    ['an unknown token', 'not-a-token'],
    ['an empty token', ''],
  ])('answers 4xx for %s', async (_n, token) => {
    const res = await refresh(token);
    expect([400, 401]).toContain(res.status);
  });

  it('refuses an expired refresh token', async () => {
    const user = await createUser(svc.url);
    await svc.app.db
      .updateTable('sessions')
      .set({ refresh_expires_at: new Date(Date.now() - 1000).toISOString() })
      .execute();
    expect((await refresh(user.refreshToken)).status).toBe(401);
  });
});

describe('access tokens', () => {
  it.each([
    ['no header', undefined],
    ['a malformed token', 'abc.def.ghi'],
    ['a token signed with another key', 'eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4Iiwic2lkIjoieSJ9.c2lnbmF0dXJl'],
  ])('answers 401 with %s', async (_name, token) => {
    const res = await call(svc.url, 'GET', '/auth/me', { token });
    expect(res.body).toEqual({ statusCode: 401, message: 'Unauthorized', code: 'UNAUTHORIZED' });
  });

  it('expires after the configured lifetime', async () => {
    // Token times are whole seconds, so a 1-second lifetime may end at once; 3 seconds leaves room.
    const short = await startTestService({ accessTokenTtlSeconds: 3 });
    try {
      const user = await createUser(short.url);
      expect((await call(short.url, 'GET', '/auth/me', { token: user.accessToken })).status).toBe(200);
      await new Promise((resolve) => setTimeout(resolve, 4100));
      expect((await call(short.url, 'GET', '/auth/me', { token: user.accessToken })).status).toBe(401);
      const renewed = await call(short.url, 'POST', '/auth/refresh', { body: { refreshToken: user.refreshToken } });
      expect((await call(short.url, 'GET', '/auth/me', { token: renewed.body.tokens.accessToken })).status).toBe(200);
    } finally {
      await short.close();
    }
  });

  it('is refused after sign-out', async () => {
    const user = await createUser(svc.url);
    expect((await call(svc.url, 'POST', '/auth/logout', { token: user.accessToken })).status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: user.accessToken })).status).toBe(401);
    expect((await refresh(user.refreshToken)).status).toBe(401);
  });

  it('accepts a bodiless sign-out that still names JSON as its type', async () => {
    const user = await createUser(svc.url);
    const res = await call(svc.url, 'POST', '/auth/logout', {
      token: user.accessToken,
      headers: { 'content-type': 'application/json' },
      rawBody: '',
    });
    expect(res.status).toBe(200);
  });
});

describe('sessions', () => {
  it('lists open sessions, revokes one, and revokes all others', async () => {
    const user = await createUser(svc.url);
    const b = await login(svc.url, user.user.email, user.password);
    const c = await login(svc.url, user.user.email, user.password);
    const listed = await call(svc.url, 'GET', '/auth/sessions', { token: user.accessToken });
    expect(listed.body).toHaveLength(3);
    expect(listed.body[0]).toEqual({
      id: expect.any(String),
      deviceInfo: expect.any(String),
      ipAddress: '127.0.0.1',
      lastUsedAt: expect.any(String),
      current: expect.any(Boolean),
    });
    const ofB = (await call(svc.url, 'GET', '/auth/sessions', { token: b.accessToken })).body.find(
      (s: { current: boolean }) => s.current,
    );
    expect((await call(svc.url, 'DELETE', `/auth/sessions/${ofB.id}`, { token: user.accessToken })).status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: b.accessToken })).status).toBe(401);
    expect((await call(svc.url, 'GET', '/auth/sessions', { token: user.accessToken })).body).toHaveLength(2);

    expect((await call(svc.url, 'DELETE', '/auth/sessions', { token: user.accessToken })).status).toBe(200);
    expect((await call(svc.url, 'GET', '/auth/me', { token: c.accessToken })).status).toBe(401);
    const left = await call(svc.url, 'GET', '/auth/sessions', { token: user.accessToken });
    expect(left.body).toEqual([expect.objectContaining({ current: true })]);
  });

  it("cannot revoke another user's session", async () => {
    const alice = await createUser(svc.url);
    const bob = await createUser(svc.url);
    const bobs = (await call(svc.url, 'GET', '/auth/sessions', { token: bob.accessToken })).body;
    const res = await call(svc.url, 'DELETE', `/auth/sessions/${bobs[0].id}`, { token: alice.accessToken });
    expect(res.body).toEqual({ statusCode: 404, message: 'Session not found', code: 'SESSION_NOT_FOUND' });
    expect((await call(svc.url, 'GET', '/auth/me', { token: bob.accessToken })).status).toBe(200);
  });
});
