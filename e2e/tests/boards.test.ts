import { expect, test, type Browser, type Page } from '@playwright/test';
import type { Channel, Invite, Server } from '@kavrim/contract';
import { newPerson } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { callService } from '../support/rest.js';

// Two people on one server's dashboard with a board channel: a poll made by A reaches B live, each
// vote changes the totals on both sides without a reload, and a changed vote moves, never adds.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

const api = <T>(token: string, method: string, path: string, body?: unknown) =>
  callService<T>(service.url, token, method, path, body);

async function openDashboard(page: Page, serverName: string) {
  await page.goto(`${service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: serverName }).click();
  await expect(page.getByTestId('board-card-plans')).toBeVisible();
}

const card = (page: Page, name = 'plans') => page.getByTestId(`board-card-${name}`);
const option = (page: Page, text: string) => card(page).getByTestId('poll-option').filter({ hasText: text });

/** Both sides show the same share for each option and the same total. */
async function expectTotals(pages: Page[], shares: Record<string, string>, total: string) {
  for (const page of pages) {
    for (const [text, share] of Object.entries(shares)) await expect(option(page, text)).toContainText(share);
    await expect(card(page).getByTestId('poll-total')).toHaveText(total);
  }
}

async function setUp(browser: Browser) {
  const a = await newPerson(browser, service.url, 'bda');
  const b = await newPerson(browser, service.url, 'bdb');
  const server = await api<Server>(a.token, 'POST', '/servers', { name: 'Board Hall' });
  await api<Channel>(a.token, 'POST', `/servers/${server.id}/channels`, { name: 'plans', type: 'BOARD' });
  await api<Channel>(a.token, 'POST', `/servers/${server.id}/channels`, { name: 'gallery', type: 'BOARD' });
  const invite = await api<Invite>(a.token, 'POST', `/servers/${server.id}/invites`, {});
  await api(b.token, 'POST', `/invites/${invite.code}/join`);
  await openDashboard(a.page, 'Board Hall');
  await openDashboard(b.page, 'Board Hall');
  return { A: a.page, B: b.page };
}

test('a poll made by one member is voted by another and both see the same totals live', async ({ browser }) => {
  test.setTimeout(120_000);
  const { A, B } = await setUp(browser);
  await expect(card(B)).toContainText('No posts yet');

  // A writes a poll: the editor drops the empty third option.
  await card(A).getByRole('button', { name: 'Add post' }).click();
  const editor = A.getByTestId('board-editor');
  await editor.getByTestId('board-kind-POLL').click();
  await editor.getByRole('button', { name: '+ Add option' }).click();
  const fields = editor.getByTestId('poll-option-input');
  await fields.nth(0).fill('Pizza');
  await fields.nth(2).fill('Burger');
  await editor.getByTestId('board-save').click();
  await expect(editor).toHaveCount(0);

  await expect(card(B).getByTestId('poll-option')).toHaveCount(2);
  await expectTotals([A, B], { Pizza: '0%', Burger: '0%' }, '0 votes');

  await option(B, 'Pizza').click();
  await expectTotals([A, B], { Pizza: '100%', Burger: '0%' }, '1 vote');
  await expect(option(B, 'Pizza')).toHaveClass(/mine/);
  await expect(option(A, 'Pizza')).not.toHaveClass(/mine/);

  await option(A, 'Burger').click();
  await expectTotals([A, B], { Pizza: '50%', Burger: '50%' }, '2 votes');

  // B changes its mind: the vote moves, the total stays.
  await option(B, 'Burger').click();
  await expectTotals([A, B], { Pizza: '0%', Burger: '100%' }, '2 votes');
  await expect(option(B, 'Burger')).toHaveClass(/mine/);
  await expect(option(B, 'Pizza')).not.toHaveClass(/mine/);

  // A edits the post from the card's menu: B sees the new title live, the votes stay.
  await card(A).click({ button: 'right' });
  await A.getByTestId('card-menu').getByText('Edit Post').click();
  await expect(editor.getByTestId('poll-option-input')).toHaveCount(2);
  await editor.getByPlaceholder('Title (optional)').fill('Lunch?');
  await editor.getByTestId('board-save').click();
  await expect(editor).toHaveCount(0);
  await expect(card(B)).toContainText('Lunch?');
  await expectTotals([A, B], { Pizza: '0%', Burger: '100%' }, '2 votes');

  // The service kept the same: after a reload B still sees two votes and its own on Burger.
  await openDashboard(B, 'Board Hall');
  await expectTotals([B], { Pizza: '0%', Burger: '100%' }, '2 votes');
  await expect(option(B, 'Burger')).toHaveClass(/mine/);
});

// A 1×1 PNG.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);

test('an image post uploads its images one by one and the other side shows the first', async ({ browser }) => {
  test.setTimeout(120_000);
  const { A, B } = await setUp(browser);
  await card(A, 'gallery').getByRole('button', { name: 'Add post' }).click();
  const editor = A.getByTestId('board-editor');
  await editor.getByTestId('board-kind-IMAGE').click();
  await editor.locator('input[type=file]').setInputFiles([
    { name: 'one.png', mimeType: 'image/png', buffer: PIXEL },
    { name: 'two.png', mimeType: 'image/png', buffer: PIXEL },
  ]);
  await expect(editor.locator('.bd-thumb')).toHaveCount(2);
  await editor.getByTestId('board-save').click();
  await expect(editor).toHaveCount(0);

  const image = card(B, 'gallery').locator('img.bd-image');
  await expect(image).toHaveCount(1);
  await expect(card(B, 'gallery')).toContainText('+1');
  await expect.poll(() => image.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth)).toBe(1);
});
