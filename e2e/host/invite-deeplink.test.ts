import { expect, test } from '@playwright/test';
import type { ChildProcess } from 'node:child_process';
import { freshAccount, registerAccount } from '../support/accounts.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { startHost, startWindowManager, type HostRun } from './host-harness.js';
import { callService } from '../support/rest.js';

// The desktop window, signed in, receives "kavrim://invite/CODE" from a second launch of the
// program (the way the system hands a clicked link to the running instance) and joins the server.

let service: ServiceProcess;
let windowManager: ChildProcess;
let host: HostRun;

test.beforeAll(async () => {
  windowManager = startWindowManager();
  service = await startService();
});
test.afterAll(async () => {
  await host?.stop();
  await service?.stop();
  windowManager?.kill();
});

const api = <T>(method: string, path: string, token: string, body?: unknown) =>
  callService<T>(service.url, token, method, path, body);

test('a deep link received while signed in joins the server and opens it', async () => {
  test.setTimeout(120_000);
  const owner = await registerAccount(service.url, freshAccount('dlo'));
  const guest = await registerAccount(service.url, freshAccount('dlg'));
  const server = await api<{ id: string }>('POST', '/servers', owner.tokens.accessToken, { name: 'Deep Link Den' });
  const invite = await api<{ code: string }>('POST', `/servers/${server.id}/invites`, owner.tokens.accessToken, {
    expiresIn: '1h',
  });

  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.settle();
  // Sign in the way a restored session does: stored tokens, then the page starts again.
  await host.session.execute(
    `localStorage.setItem('kavrim_token', arguments[0]); localStorage.setItem('kavrim_refresh_token', arguments[1]);
     location.reload();`,
    [guest.tokens.accessToken, guest.tokens.refreshToken],
  );
  await host.session.waitFor<boolean>('return !!document.querySelector("[data-testid=main-layout]")', 40_000);
  expect(
    await host.session.execute<number>('return document.querySelectorAll("[data-testid=rail-servers] button").length'),
  ).toBe(0);

  const second = await host.launchAgain([`kavrim://invite/${invite.code}`]);
  expect(second.code).toBe(0);

  // The server is listed, made active and shown, with the toast naming it.
  await host.session.waitFor<boolean>(
    'return !!document.querySelector(\'[data-testid=rail-servers] button[aria-label="Deep Link Den"]\')',
    20_000,
  );
  await host.session.waitFor<boolean>('return !!document.querySelector("[data-testid=server-dashboard]")', 20_000);
  expect(await host.session.execute<string>('return document.querySelector("[data-testid=server-dashboard] h1").textContent')).toContain(
    'Deep Link Den',
  );
  const mine = await api<{ id: string }[]>('GET', '/servers/my', guest.tokens.accessToken);
  expect(mine.map((s) => s.id)).toEqual([server.id]);
});
