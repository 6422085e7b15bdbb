import fs from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { seedDemoWorld } from '../src/seed/demoWorld.js';
import { startTestService, type TestService } from './harness.js';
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

    const servers = await svc.app.db.selectFrom('server_members').select('server_id').execute();
    expect(new Set(servers.map((s) => s.server_id)).size).toBe(1);
    expect(servers).toHaveLength(3);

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
