import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';

// Files of at most 8 KiB, at most 20 KiB a day per user.
const LIMIT = 8 * 1024;
const DAILY = 20 * 1024;

let svc: TestService;

beforeAll(async () => {
  svc = await startTestService({ uploadLimitBytes: LIMIT, uploadDailyLimitBytes: DAILY });
});

afterAll(async () => {
  await svc.close();
});

function upload(user: CreatedUser, size: number, name = 'file.bin') {
  const data = new FormData();
  data.append('file', new Blob([new Uint8Array(size).fill(7)], { type: 'application/octet-stream' }), name);
  return call(svc.url, 'POST', '/storage/upload', { rawBody: data, token: user.accessToken });
}

const storedFiles = () => fs.readdirSync(path.join(svc.dataDir, 'uploads'));

describe('upload limits', () => {
  it('refuses a file over the size limit with FILE_SIZE_LIMIT and maxSize, keeping nothing', async () => {
    const user = await createUser(svc.url);
    const before = storedFiles();
    const res = await upload(user, LIMIT + 1);
    expect(res.status).toBe(400);
    expect(res.body).toMatchObject({ code: 'FILE_SIZE_LIMIT', maxSize: LIMIT });
    expect(storedFiles()).toEqual(before);
    expect((await upload(user, LIMIT)).status).toBe(200);
  });

  it('counts each user’s bytes over 24 hours and answers DAILY_LIMIT_EXCEEDED with dailyLimit', async () => {
    const [user, other] = await Promise.all([createUser(svc.url), createUser(svc.url)]);
    expect((await upload(user, 8000)).status).toBe(200);
    expect((await upload(user, 8000)).status).toBe(200);
    const before = storedFiles();
    const over = await upload(user, 8000); // 24,000 of 20,480
    expect(over.status).toBe(400);
    expect(over.body).toMatchObject({ code: 'DAILY_LIMIT_EXCEEDED', dailyLimit: DAILY });
    expect(storedFiles()).toEqual(before);
    expect((await upload(user, 4000)).status).toBe(200); // 20,000: still fits
    const full = await upload(user, 1000);
    expect(full.body.code).toBe('DAILY_LIMIT_EXCEEDED');
    // Another user's day is their own.
    expect((await upload(other, 8000)).status).toBe(200);
  });

  it('lets concurrent uploads of one user take no more than the day allows', async () => {
    const user = await createUser(svc.url);
    const answers = await Promise.all(Array.from({ length: 5 }, () => upload(user, 6000)));
    const stored = answers.filter((r) => r.status === 200);
    expect(stored.length).toBe(3); // 18,000 of 20,480
    expect(answers.filter((r) => r.status === 400).every((r) => r.body.code === 'DAILY_LIMIT_EXCEEDED')).toBe(true);
  });
});
