import fs from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { seedDemoWorld } from '../src/seed/demoWorld.js';
import { startTestService, type TestService } from './harness.js';
import type { Category, Channel, Member, Server } from '@kavrim/contract';
import { call } from './support/http.js';
import { createUser, login } from './support/users.js';

describe('demo world', () => {
  let svc: TestService;
  afterEach(async () => {
    await svc.close();
  });

  it('fills an empty data folder once, with accounts that can sign in', async () => {
    svc = await startTestService();
    const first = await seedDemoWorld(svc.app.db, svc.dataDir);
    expect(first.seeded).toBe(true);
    const { email, password } = first.credentials!;
    const signedIn = await login(svc.url, email, password);
    expect(signedIn.user.username).toBe('demo');

    // What the signed-in demo user sees first: two servers with members, categories and a dashboard.
    const servers = (await call(svc.url, 'GET', '/servers/my', { token: signedIn.accessToken })).body as Server[];
    expect(servers.map((s) => [s.name, s.memberCount])).toEqual([
      ['Kavrim Lounge', 5],
      ['Gece Oyuncuları', 3],
    ]);
    for (const server of servers) {
      const get = async (what: string) =>
        (await call(svc.url, 'GET', `/servers/${server.id}/${what}`, { token: signedIn.accessToken })).body;
      const [members, categories, channels] = (await Promise.all([
        get('members'),
        get('categories'),
        get('channels'),
      ])) as [Member[], Category[], Channel[]];
      expect(members).toHaveLength(server.memberCount);
      expect(server.inviteCode).toMatch(/^[A-Za-z0-9]{6,10}$/);
      expect(categories.length).toBeGreaterThan(0);
      expect(channels.some((c) => c.type === 'TEXT')).toBe(true);
      expect(channels.every((c) => c.categoryId === null || categories.some((k) => k.id === c.categoryId))).toBe(true);
    }
    const lounge = (await call(svc.url, 'GET', `/servers/${servers[0]!.id}/channels`, { token: signedIn.accessToken }))
      .body as Channel[];
    expect(new Set(lounge.map((c) => c.type))).toEqual(new Set(['TEXT', 'ANNOUNCEMENT', 'VOICE', 'VIDEO', 'BOARD']));
    expect(new Set(lounge.map((c) => c.colSpan ?? 3)).size).toBeGreaterThan(3);

    const file = path.join(svc.dataDir, 'demo-credentials.txt');
    expect(fs.statSync(file).mode & 0o077).toBe(0);
    expect(await seedDemoWorld(svc.app.db, svc.dataDir)).toEqual({ seeded: false, credentials: { email, password } });
  });

  it('leaves a data folder that already has people alone', async () => {
    svc = await startTestService();
    await createUser(svc.url);
    expect(await seedDemoWorld(svc.app.db, svc.dataDir, 'Chosen-pass-1')).toEqual({ seeded: false, credentials: null });
    expect(await svc.app.db.selectFrom('servers').select('id').execute()).toEqual([]);
  });
});
