import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiClient } from './ApiClient';
import { ApiRequestError, errorMessageOf } from './errors';
import { initI18n } from '../i18n';
import {
  clearTokens,
  getAccessToken,
  getRefreshToken,
  onAccessTokenChange,
  storeAccessToken,
  storeTokens,
} from './tokens';

/**
 * A fake service: `/auth/refresh` answers with the next token pair (or `refreshStatus`); every
 * other path answers 401 unless the bearer token is in `validTokens`.
 */
function fakeService() {
  const calls: { path: string; auth: string | null }[] = [];
  const state = {
    validTokens: new Set<string>(),
    refreshStatus: 200,
    refreshCount: 0,
    alwaysUnauthorized: new Set<string>(),
  };
  let releaseRefresh: (() => void) | null = null;
  const refreshGate = { hold: false };
  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });
  const fetchFn = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input));
    const headers = (init?.headers ?? {}) as Record<string, string>;
    const auth = headers.Authorization ?? null;
    const path = url.pathname.replace('/api/v1', '');
    calls.push({ path, auth });
    if (path === '/auth/refresh') {
      state.refreshCount += 1;
      if (refreshGate.hold) await new Promise<void>((resolve) => (releaseRefresh = resolve));
      if (state.refreshStatus !== 200)
        return json(state.refreshStatus, {
          statusCode: state.refreshStatus,
          message: 'Invalid or expired refresh token',
        });
      const n = state.refreshCount;
      state.validTokens.add(`access-${n}`);
      return json(200, { tokens: { accessToken: `access-${n}`, refreshToken: `refresh-${n}` } });
    }
    const token = auth?.replace('Bearer ', '') ?? '';
    if (state.alwaysUnauthorized.has(path) || !state.validTokens.has(token)) {
      return json(401, { statusCode: 401, message: 'Unauthorized' });
    }
    return json(200, { path, token });
  });
  return { fetchFn, calls, state, refreshGate, release: () => releaseRefresh?.() };
}

describe('ApiClient token refresh', () => {
  let service: ReturnType<typeof fakeService>;
  let client: ApiClient;
  let ended: number;

  beforeEach(() => {
    localStorage.clear();
    storeTokens('expired', 'refresh-0');
    service = fakeService();
    client = new ApiClient({ baseUrl: () => 'http://service.test', fetch: service.fetchFn as typeof fetch });
    ended = 0;
    client.onSessionEnded(() => {
      ended += 1;
    });
  });
  afterEach(() => clearTokens());

  it('answers three concurrent 401s with one refresh and resends each once with the new token', async () => {
    const results = await Promise.all([client.get('/a'), client.get('/b'), client.get('/c')]);
    expect(results.map((r) => r.data)).toEqual([
      { path: '/a', token: 'access-1' },
      { path: '/b', token: 'access-1' },
      { path: '/c', token: 'access-1' },
    ]);
    expect(service.state.refreshCount).toBe(1);
    expect(service.calls.filter((c) => c.path !== '/auth/refresh')).toHaveLength(6);
    expect(getAccessToken()).toBe('access-1');
    expect(getRefreshToken()).toBe('refresh-1');
    expect(localStorage.getItem('kavrim_token')).toBe('access-1');
    expect(localStorage.getItem('kavrim_refresh_token')).toBe('refresh-1');
    expect(ended).toBe(0);
  });

  it('fails a resent request that gets 401 again, without a second refresh', async () => {
    service.state.alwaysUnauthorized.add('/locked');
    const error = await client.get('/locked').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiRequestError);
    expect((error as ApiRequestError).status).toBe(401);
    expect(service.state.refreshCount).toBe(1);
    expect(service.calls.map((c) => c.path)).toEqual(['/locked', '/auth/refresh', '/locked']);
    expect(ended).toBe(0);
  });

  it('signs out and fails every waiting request with its own 401 when the refresh is refused', async () => {
    service.state.refreshStatus = 401;
    const outcomes = await Promise.allSettled([client.get('/a'), client.post('/b', { x: 1 }), client.delete('/c')]);
    expect(outcomes.map((o) => o.status)).toEqual(['rejected', 'rejected', 'rejected']);
    for (const outcome of outcomes) {
      const reason = (outcome as PromiseRejectedResult).reason as ApiRequestError;
      expect(reason.status).toBe(401);
      expect(reason.body?.message).toBe('Unauthorized');
    }
    expect(service.state.refreshCount).toBe(1);
    expect(ended).toBe(1);
    expect(getAccessToken()).toBeNull();
    expect(localStorage.getItem('kavrim_refresh_token')).toBeNull();
  });

  it('signs out at once without a refresh token and sends no refresh', async () => {
    clearTokens();
    storeAccessToken('expired');
    const error = (await client.get('/a').catch((e: unknown) => e)) as ApiRequestError;
    expect(error.status).toBe(401);
    expect(service.calls.map((c) => c.path)).toEqual(['/a']);
    expect(ended).toBe(1);
    expect(getAccessToken()).toBeNull();
  });

  it('lets a request started during the refresh join that same refresh', async () => {
    service.refreshGate.hold = true;
    const first = client.get('/a');
    await vi.waitFor(() => expect(service.state.refreshCount).toBe(1));
    const second = client.get('/b');
    await vi.waitFor(() => expect(service.calls.filter((c) => c.path === '/b')).toHaveLength(1));
    service.release();
    const [a, b] = await Promise.all([first, second]);
    expect([a.data, b.data]).toEqual([
      { path: '/a', token: 'access-1' },
      { path: '/b', token: 'access-1' },
    ]);
    expect(service.state.refreshCount).toBe(1);
  });

  it('hands other failures to the caller unchanged, with no retry', async () => {
    const fetchFn = vi.fn(
      async () =>
        new Response(JSON.stringify({ statusCode: 403, message: ['No access', 'Second'] }), {
          status: 403,
          headers: { 'content-type': 'application/json' },
        }),
    );
    const plain = new ApiClient({ baseUrl: () => 'http://service.test', fetch: fetchFn as typeof fetch });
    const error = await plain.get('/x').catch((e: unknown) => e);
    expect(fetchFn).toHaveBeenCalledTimes(1);
    expect(errorMessageOf(error)).toBe('No access');
  });

  it('tells token listeners about the renewed token', async () => {
    const seen: (string | null)[] = [];
    const stop = onAccessTokenChange((token) => seen.push(token));
    await client.get('/a');
    stop();
    expect(seen).toEqual(['access-1']);
  });
});

describe('ApiClient requests', () => {
  it('joins base, prefix, path and query; sends JSON with the bearer header; times out as a network failure', async () => {
    storeTokens('tok', 'ref');
    const fetchFn = vi.fn(
      async (_input: RequestInfo | URL, _init?: RequestInit) => new Response(null, { status: 204 }),
    );
    const client = new ApiClient({ baseUrl: () => 'http://service.test/', fetch: fetchFn as typeof fetch });
    await client.post('/servers', { name: 'x' }, { params: { a: 1, b: undefined, c: 'd e' } });
    const [url, init] = fetchFn.mock.calls[0]!;
    expect(String(url)).toBe('http://service.test/api/v1/servers?a=1&c=d+e');
    expect(init?.headers).toEqual({ 'Content-Type': 'application/json', Authorization: 'Bearer tok' });
    expect(init?.body).toBe('{"name":"x"}');

    const hanging = new ApiClient({
      baseUrl: () => 'http://service.test',
      timeoutMs: 20,
      fetch: ((_input: RequestInfo | URL, init?: RequestInit) =>
        new Promise((_resolve, reject) =>
          init?.signal?.addEventListener('abort', () => reject(new Error('aborted'))),
        )) as typeof fetch,
    });
    const error = (await hanging.get('/slow').catch((e: unknown) => e)) as ApiRequestError;
    expect(error.response).toBeUndefined();
    expect(error.timedOut).toBe(true);
    expect(errorMessageOf(error)).toBe('Something went wrong');
    clearTokens();
  });
});

describe('errorMessageOf', () => {
  it.each([
    [
      'a list gives its first text',
      new ApiRequestError('x', { status: 400, data: { message: ['first', 'second'] } }),
      'first',
    ],
    ['a text gives itself', new ApiRequestError('x', { status: 409, data: { message: 'Taken' } }), 'Taken'],
    ['no response gives the generic text', new ApiRequestError('x'), 'Something went wrong'],
    ['a body without message', new ApiRequestError('x', { status: 500, data: 'oops' }), 'Something went wrong'],
    ['something else thrown', new Error('boom'), 'Something went wrong'],
  ])('%s', (_name, error, expected) => {
    expect(errorMessageOf(error)).toBe(expected);
  });

  it("shows a coded failure in the user's language, else the service's text", () => {
    initI18n('de', {
      en: { errors: { OTP_COOLDOWN: 'Wait a moment' }, common: { error: 'Something went wrong' } },
      de: { errors: { OTP_COOLDOWN: 'Warte kurz' }, common: { error: 'Etwas ist schiefgelaufen' } },
    });
    const coded = (code: string, message: string) =>
      new ApiRequestError('x', { status: 429, data: { statusCode: 429, code, message } });
    expect(errorMessageOf(coded('OTP_COOLDOWN', 'OTP_COOLDOWN'))).toBe('Warte kurz');
    // A code without a text, and a code this client does not know, show the service's message.
    expect(errorMessageOf(coded('OTP_EXPIRED', 'Verification code has expired'))).toBe('Verification code has expired');
    expect(errorMessageOf(coded('SOMETHING_NEW', 'New failure'))).toBe('New failure');
    expect(errorMessageOf(new ApiRequestError('x'))).toBe('Etwas ist schiefgelaufen');
    initI18n('en', {});
  });
});

/** A scripted XMLHttpRequest: reports the given progress events, then answers. */
class FakeXhr {
  static script: {
    events: { loaded: number; total: number; lengthComputable: boolean }[];
    status: number;
    body: unknown;
  }[] = [];
  static sent: { url: string; auth: string | null }[] = [];
  upload: { onprogress: ((e: ProgressEvent) => void) | null } = { onprogress: null };
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onabort: (() => void) | null = null;
  status = 0;
  responseText = '';
  private url = '';
  private auth: string | null = null;
  open(_method: string, url: string) {
    this.url = url;
  }
  setRequestHeader(name: string, value: string) {
    if (name === 'Authorization') this.auth = value;
  }
  abort() {
    this.onabort?.();
  }
  send() {
    FakeXhr.sent.push({ url: this.url, auth: this.auth });
    const step = FakeXhr.script.shift()!;
    queueMicrotask(() => {
      for (const event of step.events) this.upload.onprogress?.(event as ProgressEvent);
      this.status = step.status;
      this.responseText = JSON.stringify(step.body);
      this.onload?.();
    });
  }
}

describe('uploadFile', () => {
  const answer = { url: 'media/uploads/a.png', originalName: 'a.png', size: 3, mimeType: 'image/png' };
  const makeClient = (fetchFn?: typeof fetch) =>
    new ApiClient({
      baseUrl: () => 'http://service.test',
      createXhr: () => new FakeXhr() as unknown as XMLHttpRequest,
      fetch: fetchFn,
    });

  beforeEach(() => {
    FakeXhr.sent = [];
    storeTokens('tok', 'ref');
  });
  afterEach(() => clearTokens());

  it('reports whole percentages while the size is known and maps the answer', async () => {
    FakeXhr.script = [
      {
        events: [
          { loaded: 0, total: 3, lengthComputable: true },
          { loaded: 1, total: 3, lengthComputable: true },
          { loaded: 2, total: 3, lengthComputable: true },
          { loaded: 3, total: 3, lengthComputable: true },
        ],
        status: 200,
        body: answer,
      },
    ];
    const seen: number[] = [];
    const result = await makeClient().uploadFile(new Blob(['abc']), (p) => seen.push(p), { serverId: 's1' });
    expect(seen).toEqual([0, 33, 67, 100]);
    expect(result).toEqual({ url: answer.url, name: 'a.png', size: 3, mimeType: 'image/png' });
    expect(FakeXhr.sent[0]).toEqual({
      url: 'http://service.test/api/v1/storage/upload?serverId=s1',
      auth: 'Bearer tok',
    });
  });

  it('reports nothing when the size is unknown and still completes', async () => {
    FakeXhr.script = [{ events: [{ loaded: 10, total: 0, lengthComputable: false }], status: 200, body: answer }];
    const onProgress = vi.fn();
    await expect(makeClient().uploadFile(new Blob(['abc']), onProgress)).resolves.toMatchObject({ name: 'a.png' });
    expect(onProgress).not.toHaveBeenCalled();
  });

  it('renews an expired token once and sends the upload again', async () => {
    FakeXhr.script = [
      { events: [], status: 401, body: { statusCode: 401, message: 'Unauthorized' } },
      { events: [], status: 200, body: answer },
    ];
    const fetchFn = vi.fn(
      async () =>
        new Response(JSON.stringify({ tokens: { accessToken: 'new', refreshToken: 'ref2' } }), {
          status: 200,
          headers: { 'content-type': 'application/json' },
        }),
    );
    await makeClient(fetchFn as typeof fetch).uploadFile(new Blob(['abc']));
    expect(FakeXhr.sent.map((s) => s.auth)).toEqual(['Bearer tok', 'Bearer new']);
  });

  it('fails with the service message', async () => {
    FakeXhr.script = [{ events: [], status: 400, body: { statusCode: 400, message: 'File is too large' } }];
    const error = await makeClient()
      .uploadFile(new Blob(['abc']))
      .catch((e: unknown) => e);
    expect(errorMessageOf(error)).toBe('File is too large');
  });
});
