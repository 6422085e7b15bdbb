import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { io as connectClient } from 'socket.io-client';
import type { RealtimeAck } from '@kavrim/contract';
import { loadConfig } from '../src/config.js';
import { startService } from '../src/server.js';
import { startTestService, type TestService } from './harness.js';
import { createUser, type CreatedUser } from './support/users.js';

let svc: TestService;
let uiDir: string;
let user: CreatedUser;

beforeAll(async () => {
  uiDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-ui-'));
  fs.writeFileSync(path.join(uiDir, 'index.html'), '<!doctype html><title>Kavrim</title>');
  fs.writeFileSync(path.join(uiDir, 'app.js'), 'console.log(1)');
  svc = await startTestService({
    uiDir,
    headersTimeoutMs: 1000,
    requestTimeoutMs: 1500,
    idleTimeoutMs: 3000,
    realtimeEventsPerSecond: 5,
  });
  user = await createUser(svc.url);
});
afterAll(async () => {
  await svc.close();
  fs.rmSync(uiDir, { recursive: true, force: true });
});

/** One raw request; resolves with the status line's code (null when closed without an answer) and the time taken. */
function rawRequest(text: string, keepOpenMs = 5000): Promise<{ status: number | null; ms: number; text: string }> {
  return new Promise((resolve) => {
    const { hostname, port } = new URL(svc.url);
    const started = Date.now();
    const socket = net.connect(Number(port), hostname, () => socket.write(text));
    let answer = '';
    socket.on('data', (d) => (answer += d.toString()));
    socket.on('error', () => undefined);
    const timer = setTimeout(() => socket.destroy(), keepOpenMs);
    socket.on('close', () => {
      clearTimeout(timer);
      const status = /^HTTP\/1\.1 (\d{3})/.exec(answer)?.[1];
      resolve({ status: status ? Number(status) : null, ms: Date.now() - started, text: answer });
    });
  });
}

describe('Host header (DNS rebinding)', () => {
  it.each([
    ['a rebound name', 'evil.example', 421],
    ['a rebound name with our port', 'evil.example:7420', 421],
    ['no host at all', '', 421],
    ['127.0.0.1 with a port', '127.0.0.1:7420', 200],
    ['localhost', 'localhost:1420', 200],
    ['[::1]', '[::1]:7420', 200],
  ])('%s', async (_name, host, status) => {
    const hostLine = host ? `Host: ${host}\r\n` : '';
    const answer = await rawRequest(`GET /api/v1/health HTTP/1.1\r\n${hostLine}Connection: close\r\n\r\n`);
    // Node itself refuses an HTTP/1.1 request without Host with 400 before any route runs.
    expect(answer.status).toBe(host ? status : 400);
    if (status === 421 && host) expect(answer.text).toContain('"code":"HOST_NOT_ALLOWED"');
  });

  it.each([
    ['a rebound name', 'evil.example', false],
    ['our own address', '', true],
  ])('realtime handshake from %s', async (_name, host, accepted) => {
    const socket = connectClient(svc.url, {
      transports: ['websocket'],
      auth: { token: user.accessToken },
      reconnection: false,
      extraHeaders: host ? { host } : {},
    });
    const outcome = await new Promise<boolean>((resolve) => {
      socket.once('connect', () => resolve(true));
      socket.once('connect_error', () => resolve(false));
    });
    socket.close();
    expect(outcome).toBe(accepted);
  });
});

describe('deadlines', () => {
  const { host } = new URL('http://127.0.0.1');
  it.each([
    ['headers that never end', `GET /api/v1/health HTTP/1.1\r\nHost: ${host}\r\nX-Slow: 1\r\n`],
    [
      'a body that stops halfway',
      `POST /api/v1/auth/login HTTP/1.1\r\nHost: ${host}\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"email":`,
    ],
  ])('closes %s within seconds', async (_name, text) => {
    const answer = await rawRequest(text, 10_000);
    expect(answer.ms).toBeLessThan(4500);
    expect(answer.status === null || answer.status >= 400).toBe(true);
  });

  it('answers a whole request as before', async () => {
    const answer = await rawRequest(`GET /api/v1/health HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
    expect(answer.status).toBe(200);
  });
});

describe('security headers of the served page', () => {
  it.each([['/'], ['/login'], ['/app.js'], ['/api/v1/health']])('%s is never sniffed or framed', async (route) => {
    const res = await fetch(`${svc.url}${route}`);
    expect(res.status).toBe(200);
    expect(res.headers.get('x-content-type-options')).toBe('nosniff');
    expect(res.headers.get('x-frame-options')).toBe('DENY');
  });

  it.each([['/'], ['/login']])('%s carries the page policy', async (route) => {
    const policy = (await fetch(`${svc.url}${route}`)).headers.get('content-security-policy') ?? '';
    expect(policy).toContain("default-src 'self'");
    expect(policy).toContain("frame-ancestors 'none'");
    expect(policy).toContain("object-src 'none'");
  });

  it('leaves the sign-in stand-in its own stricter policy', async () => {
    const policy = (await fetch(`${svc.url}/api/v1/auth/google/start`)).headers.get('content-security-policy') ?? '';
    expect(policy).toContain("default-src 'none'");
  });
});

describe('realtime event rate per connection', () => {
  it('drops events past the budget with RATE_LIMITED and serves the connection again afterwards', async () => {
    const socket = connectClient(svc.url, {
      transports: ['websocket'],
      auth: { token: user.accessToken },
      reconnection: false,
    });
    await new Promise<void>((resolve) => socket.once('connect', () => resolve()));
    const join = (): Promise<RealtimeAck> =>
      new Promise((resolve) => socket.emit('channel:join', { channelId: 'nowhere' }, resolve));
    const burst = await Promise.all(Array.from({ length: 30 }, join));
    const codes = burst.map((ack) => (ack.ok ? 'OK' : ack.code));
    expect(codes.filter((code) => code === 'FORBIDDEN').length).toBeGreaterThanOrEqual(10);
    expect(codes.filter((code) => code === 'RATE_LIMITED').length).toBeGreaterThan(0);
    await new Promise((r) => setTimeout(r, 1000));
    expect(await join()).toEqual({ ok: false, message: 'Forbidden', code: 'FORBIDDEN' });
    expect(socket.connected).toBe(true);
    socket.close();
  });
});

describe('start-up refusals', () => {
  it.each([
    [
      'a token secret file that is too short',
      (dataDir: string) => {
        fs.mkdirSync(path.join(dataDir, 'secrets'), { recursive: true });
        fs.writeFileSync(path.join(dataDir, 'secrets', 'token-secret'), 'short\n');
      },
      'is too short',
    ],
    [
      'a database it cannot write',
      (dataDir: string) => {
        // A directory where the write-ahead log must go: reading works, writing cannot.
        fs.mkdirSync(path.join(dataDir, 'kavrim.sqlite-wal'), { recursive: true });
      },
      'cannot be written',
    ],
  ])('refuses %s with a clear message', async (_name, spoil, message) => {
    const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-spoilt-'));
    try {
      spoil(dataDir);
      const config = { ...loadConfig({}), port: 0, dataDir, uiDir: null };
      await expect(startService(config)).rejects.toThrow(message);
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
