import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Channel, Message, Server } from '@kavrim/contract';
import { seedDemoWorld } from '../src/seed/demoWorld.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { login, type CreatedUser } from './support/users.js';
import { page } from './support/messaging.js';

let svc: TestService;
let demo: Pick<CreatedUser, 'accessToken'>;

beforeAll(async () => {
  svc = await startTestService();
  const { credentials } = await seedDemoWorld(svc.app.db, svc.dataDir);
  demo = await login(svc.url, credentials!.email, credentials!.password);
});

afterAll(async () => {
  await svc.close();
});

describe('demo world messages', () => {
  it('puts a conversation with a reply, reactions and a pin in the lounge and Neon in every wallet', async () => {
    const get = async (path: string) => (await call(svc.url, 'GET', path, { token: demo.accessToken })).body;
    const [lounge] = (await get('/servers/my')) as Server[];
    const channels = (await get(`/servers/${lounge!.id}/channels`)) as Channel[];
    const general = channels.find((c) => c.name === 'genel')!;
    const { messages } = await page(svc.url, demo, general.id);
    expect(messages.length).toBeGreaterThanOrEqual(5);
    expect(messages.some((m: Message) => m.replyTo !== null)).toBe(true);
    expect(messages.some((m: Message) => Object.keys(m.reactions).length > 0)).toBe(true);
    const announcements = channels.find((c) => c.name === 'duyurular')!;
    expect(((await get(`/chat/channels/${announcements.id}/pins`)) as Message[]).length).toBe(1);
    expect(await get('/neon/balance')).toEqual({ balance: 300 });
  });
});
