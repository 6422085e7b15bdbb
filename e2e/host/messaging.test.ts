import { expect, test } from '@playwright/test';
import type { ChildProcess } from 'node:child_process';
import type { Channel, MessagePage } from '@kavrim/contract';
import { freshAccount, registerAccount } from '../support/accounts.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { eventually, startHost, startWindowManager, type HostRun } from './host-harness.js';
import { callService } from '../support/rest.js';

// Channel messages inside the desktop window: a message another member sends shows up live, and
// one typed into the window's composer reaches the service.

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

const shownTexts = (run: HostRun) =>
  run.session.execute<string[]>(
    'return [...document.querySelectorAll("[data-testid=message-text]")].map((e) => e.textContent)',
  );

test('the window shows a channel live and sends what is typed into it', async () => {
  test.setTimeout(120_000);
  const owner = await registerAccount(service.url, freshAccount('wmo'));
  const member = await registerAccount(service.url, freshAccount('wmm'));
  const server = await api<{ id: string }>('POST', '/servers', owner.tokens.accessToken, { name: 'Window Hall' });
  const invite = await api<{ code: string }>('POST', `/servers/${server.id}/invites`, owner.tokens.accessToken, {});
  await api('POST', `/invites/${invite.code}/join`, member.tokens.accessToken);
  const channels = await api<Channel[]>('GET', `/servers/${server.id}/channels`, owner.tokens.accessToken);
  const general = channels.find((c) => c.name === 'general')!;

  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.settle();
  await host.session.execute(
    `localStorage.setItem('kavrim_token', arguments[0]); localStorage.setItem('kavrim_refresh_token', arguments[1]);
     location.reload();`,
    [member.tokens.accessToken, member.tokens.refreshToken],
  );
  await host.session.waitFor<boolean>('return !!document.querySelector("[data-testid=main-layout]")', 40_000);
  // The window grows from its compact sign-in size meanwhile, so the page's own events are used.
  await host.session.waitFor<boolean>(
    `const b = document.querySelector('[data-testid=rail-servers] button[aria-label="Window Hall"]');
     if (b) b.click();
     return !!document.querySelector("[data-testid=channel-card-general]")`,
    20_000,
  );
  await host.session.execute(
    'document.querySelector("[data-testid=channel-card-general]").dispatchEvent(new MouseEvent("dblclick", { bubbles: true }))',
  );
  await host.session.waitFor<boolean>('return !!document.querySelector("[data-testid=channel-messages]")', 20_000);

  await api('POST', `/channels/${general.id}/messages`, owner.tokens.accessToken, { content: 'hello, window' });
  await eventually(async () => (await shownTexts(host)).includes('hello, window'), 20_000);

  await host.session.type('[data-testid=composer-field]', 'typed in the window\uE007');
  await eventually(async () => {
    const page = await api<MessagePage>('GET', `/channels/${general.id}/messages`, owner.tokens.accessToken);
    return page.messages.some((m) => m.content === 'typed in the window' && m.userId === member.user.id);
  }, 20_000);
  await eventually(async () => (await shownTexts(host)).includes('typed in the window'), 20_000);
  expect(await host.session.execute<string>('return document.querySelector("[data-testid=composer-field]").value')).toBe('');
});
