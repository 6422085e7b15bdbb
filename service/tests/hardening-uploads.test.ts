import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { PassThrough } from 'node:stream';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';

let svc: TestService;
let user: CreatedUser;
const log: string[] = [];

beforeAll(async () => {
  const stream = new PassThrough();
  stream.on('data', (chunk: Buffer) => log.push(chunk.toString()));
  svc = await startTestService({ uploadLimitBytes: 48 * 1024 }, { logStream: stream });
  user = await createUser(svc.url);
});
afterAll(async () => svc.close());

const BOUNDARY = '----kavrimtest';
const uploadsDir = (): string => path.join(svc.dataDir, 'uploads');
const filesInUploads = (): string[] => fs.readdirSync(uploadsDir());

function head(token: string, contentType: string, length: number): string {
  const { host } = new URL(svc.url);
  return (
    `POST /api/v1/storage/upload HTTP/1.1\r\nHost: ${host}\r\nAuthorization: Bearer ${token}\r\n` +
    `Content-Type: ${contentType}\r\nContent-Length: ${length}\r\nConnection: close\r\n\r\n`
  );
}

const partHead = `--${BOUNDARY}\r\nContent-Disposition: form-data; name="file"; filename="a.bin"\r\nContent-Type: application/octet-stream\r\n\r\n`;

/** Sends raw bytes and collects the answer until the service closes or `waitMs` passes. */
function raw(
  request: string,
  opts: { hangUpAfterMs?: number; waitMs?: number } = {},
): Promise<{ status: number | null; text: string }> {
  return new Promise((resolve) => {
    const { hostname, port } = new URL(svc.url);
    const socket = net.connect(Number(port), hostname, () => socket.write(request));
    let text = '';
    socket.on('data', (d) => (text += d.toString()));
    const done = (): void => {
      const status = /^HTTP\/1\.1 (\d{3})/.exec(text)?.[1];
      resolve({ status: status ? Number(status) : null, text });
    };
    socket.on('close', done);
    socket.on('error', () => undefined);
    if (opts.hangUpAfterMs !== undefined) setTimeout(() => socket.destroy(), opts.hangUpAfterMs);
    setTimeout(() => {
      socket.destroy();
    }, opts.waitMs ?? 5000);
  });
}

async function eventually(check: () => boolean): Promise<boolean> {
  for (let i = 0; i < 100; i += 1) {
    if (check()) return true;
    await new Promise((r) => setTimeout(r, 20));
  }
  return check();
}

describe('uploads that never finish', () => {
  it.each([
    [
      'a form without its closing boundary answers 400 and leaves no file',
      () => {
        const body = partHead + 'x'.repeat(1000);
        return raw(head(user.accessToken, `multipart/form-data; boundary=${BOUNDARY}`, body.length) + body);
      },
      400,
    ],
    [
      'a multipart request without a boundary answers 400',
      () => {
        const body = partHead + 'abc\r\n' + `--${BOUNDARY}--\r\n`;
        return raw(head(user.accessToken, 'multipart/form-data', body.length) + body);
      },
      400,
    ],
    [
      'a client that hangs up halfway leaves no file',
      () => {
        const body = partHead + 'x'.repeat(1000);
        // Announces far more than it sends, then goes away.
        return raw(head(user.accessToken, `multipart/form-data; boundary=${BOUNDARY}`, 100_000) + body, {
          hangUpAfterMs: 300,
        });
      },
      null,
    ],
  ] as const)('%s', async (_name, send, status) => {
    const before = filesInUploads().length;
    const answer = await send();
    expect(answer.status).toBe(status);
    if (status !== null) expect(answer.text).toMatch(/"code":"(FILE_INCOMPLETE|FILE_MISSING)"/);
    expect(await eventually(() => filesInUploads().length === before)).toBe(true);
  });

  it('closes the file handle of every abandoned upload', async () => {
    // Handles on files in the upload folder (database connections may open sockets meanwhile).
    const fds = (): number =>
      fs.readdirSync('/proc/self/fd').filter((fd) => {
        try {
          return fs.readlinkSync(`/proc/self/fd/${fd}`).startsWith(uploadsDir());
        } catch {
          return false;
        }
      }).length;
    const baseline = fds();
    const body = partHead + 'y'.repeat(500);
    await Promise.all(
      Array.from({ length: 20 }, () =>
        raw(head(user.accessToken, `multipart/form-data; boundary=${BOUNDARY}`, 100_000) + body, {
          hangUpAfterMs: 200,
        }),
      ),
    );
    expect(await eventually(() => fds() <= baseline)).toBe(true);
    expect(filesInUploads().filter((f) => fs.statSync(path.join(uploadsDir(), f)).size === 0)).toEqual([]);
  });

  it('logs an abandoned upload below error level', () => {
    const lines = log
      .join('')
      .split('\n')
      .filter((line) => line.includes('upload'))
      .map((line) => JSON.parse(line) as { level: number; msg: string });
    expect(lines.length).toBeGreaterThan(0);
    expect(lines.filter((line) => line.level >= 50)).toEqual([]);
  });
});

describe('uploads that finish', () => {
  it('still stores a complete form', async () => {
    const data = new FormData();
    data.append('file', new Blob([new Uint8Array(2048)]), 'whole.bin');
    const res = await call(svc.url, 'POST', '/storage/upload', { rawBody: data, token: user.accessToken });
    expect(res.status).toBe(200);
    expect(fs.existsSync(path.join(uploadsDir(), res.body.url.split('/').pop()))).toBe(true);
  });
});
