import { expect, test, chromium } from '@playwright/test';
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freshAccount, registerAccount } from '../support/accounts.js';
import { chromiumPath } from '../support/chromium.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { eventually, startHost, startWindowManager, type HostRun } from './host-harness.js';
import { callService } from '../support/rest.js';

// A game running on the machine shows as the desktop user's activity: the window's game poller asks
// the host, the service announces it, and a server co-member's browser shows it in the member list.

let service: ServiceProcess;
let windowManager: ChildProcess;
let host: HostRun;
let game: ChildProcess | null = null;
let gameDir: string;

test.beforeAll(async () => {
  windowManager = startWindowManager();
  service = await startService();
  gameDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-game-'));
});
test.afterAll(async () => {
  game?.kill();
  await host?.stop();
  await service?.stop();
  windowManager?.kill();
  fs.rmSync(gameDir, { recursive: true, force: true });
});

const api = <T>(method: string, path: string, token: string, body?: unknown) =>
  callService<T>(service.url, token, method, path, body);

test('a running game shows as the desktop user activity to a co-member in a browser', async () => {
  test.setTimeout(150_000);
  const watcher = await registerAccount(service.url, freshAccount('gmw'));
  const player = await registerAccount(service.url, freshAccount('gmp'));
  const server = await api<{ id: string }>('POST', '/servers', watcher.tokens.accessToken, { name: 'Game Night' });
  const invite = await api<{ code: string }>('POST', `/servers/${server.id}/invites`, watcher.tokens.accessToken, {});
  await api('POST', `/invites/${invite.code}/join`, player.tokens.accessToken);

  // A process whose command name is a game's: the host's process list reads /proc.
  const binary = path.join(gameDir, 'dota2');
  fs.copyFileSync('/bin/sleep', binary);
  fs.chmodSync(binary, 0o755);
  game = spawn(binary, ['600'], { stdio: 'ignore' });

  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.settle();
  await host.session.execute(
    `localStorage.setItem('kavrim_token', arguments[0]); localStorage.setItem('kavrim_refresh_token', arguments[1]);
     location.reload();`,
    [player.tokens.accessToken, player.tokens.refreshToken],
  );
  await host.session.waitFor<boolean>('return !!document.querySelector("[data-testid=main-layout]")', 40_000);

  const cardOfPlayer = () =>
    api<{ status: string; currentActivity: string | null }>('GET', `/users/${player.user.id}`, watcher.tokens.accessToken);
  await eventually(async () => (await cardOfPlayer()).currentActivity === 'Dota 2', 30_000);
  expect(await cardOfPlayer()).toMatchObject({ status: 'IN_GAME', currentActivity: 'Dota 2' });

  const browser = await chromium.launch({ executablePath: chromiumPath });
  try {
    const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1400, height: 900 } });
    await context.addInitScript((t) => {
      localStorage.setItem('kavrim_token', t.accessToken);
      localStorage.setItem('kavrim_refresh_token', t.refreshToken);
    }, watcher.tokens);
    const page = await context.newPage();
    await page.goto(`${service.url}/`);
    await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
    await page.getByTestId('rail-servers').getByRole('button', { name: 'Game Night' }).click();
    const row = page.getByTestId(`member-${player.user.username}`);
    await expect(row).toContainText('Dota 2');

    // The game ends: the next poll clears the activity, live.
    game.kill();
    game = null;
    await expect(row).not.toContainText('Dota 2', { timeout: 30_000 });
  } finally {
    await browser.close();
  }
});
