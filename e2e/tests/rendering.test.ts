import { expect, test, type Browser, type Page } from '@playwright/test';
import type { Invite, Server } from '@kavrim/contract';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { callService } from '../support/rest.js';

// Message rendering against the real service: formatting, a mention, a link and an invite card in
// one message, and hostile markup that stays text (no element, no link, no script).

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

const api = <T>(token: string, method: string, path: string, body?: unknown) =>
  callService<T>(service.url, token, method, path, body);

const signedIn = (browser: Browser, prefix: string): Promise<Person> => newPerson(browser, service.url, prefix);

async function openGeneral(page: Page, serverName: string) {
  await page.goto(`${service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: serverName }).click();
  await page.getByTestId('channel-card-general').dblclick();
  await expect(page.getByTestId('channel-messages')).toBeVisible();
}

test('formatting, mention, link and invite render; hostile markup stays text', async ({ browser }) => {
  test.setTimeout(120_000);
  const a = await signedIn(browser, 'rna');
  const b = await signedIn(browser, 'rnb');
  const hall = await api<Server>(a.token, 'POST', '/servers', { name: 'Render Hall' });
  const other = await api<Server>(a.token, 'POST', '/servers', { name: 'Other Place' });
  await api(
    b.token,
    'POST',
    `/invites/${(await api<Invite>(a.token, 'POST', `/servers/${hall.id}/invites`, {})).code}/join`,
  );
  const invite = await api<Invite>(a.token, 'POST', `/servers/${other.id}/invites`, {});
  const dialogs: string[] = [];
  b.page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await openGeneral(b.page, 'Render Hall');

  const channels = await api<{ id: string; name: string }[]>(a.token, 'GET', `/servers/${hall.id}/channels`);
  const general = channels.find((c) => c.name === 'general')!;
  const say = (content: string) => api(a.token, 'POST', `/channels/${general.id}/messages`, { content });
  await say(`**bold** hi @${b.username} see https://example.invalid/page ${service.url}/invite/${invite.code}`);
  await say('javascript:alert(1) <img src=x onerror=alert(1)> <b>tag</b> [x](javascript:alert(2))');

  const rows = b.page.getByTestId('message');
  const rich = rows.filter({ hasText: 'hi @' });
  const text = rich.getByTestId('message-text');
  await expect(text.locator('strong')).toHaveText('bold');
  await expect(text.locator('.msg-mention')).toHaveText(`@${b.username}`);
  await expect(text.getByRole('link')).toHaveCount(1);
  await expect(text.getByRole('link')).toHaveAttribute('href', 'https://example.invalid/page');
  await expect(text).not.toContainText('/invite/');
  const card = rich.getByTestId('invite-card');
  await expect(card).toContainText('Other Place');
  await expect(card).toContainText('1 Members');

  const hostile = rows.filter({ hasText: 'javascript:alert(1)' }).getByTestId('message-text');
  await expect(hostile).toHaveText(
    'javascript:alert(1) <img src=x onerror=alert(1)> <b>tag</b> [x](javascript:alert(2))',
  );
  await expect(hostile.locator('a, img, b, script')).toHaveCount(0);

  // Joining from the card makes the new server the active one.
  await card.getByRole('button', { name: 'Join' }).click();
  await expect(b.page.getByTestId('rail-servers').getByRole('button', { name: 'Other Place' })).toBeVisible();
  expect(dialogs).toEqual([]);
});
