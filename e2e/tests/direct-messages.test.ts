import { expect, test } from '@playwright/test';
import type { DmChannel } from '@kavrim/contract';
import { newPerson } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';

// Two people against the real service: A opens a conversation with B through the service and writes
// in it from the conversation view; B, who never opened it, sees it appear with an unread badge (in
// the list and on the rail) and opening it clears the badge.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

test('a first message reaches the other side as an unread conversation that opening clears', async ({ browser }) => {
  const a = await newPerson(browser, service.url, 'dma');
  const b = await newPerson(browser, service.url, 'dmb');
  for (const person of [a, b]) {
    await person.page.goto(`${service.url}/`);
    await expect(person.page.getByTestId('dm-list')).toBeVisible({ timeout: 20_000 });
  }

  const me = await fetch(`${service.url}/api/v1/auth/me`, { headers: { authorization: `Bearer ${b.token}` } });
  const bId = ((await me.json()) as { id: string }).id;
  const res = await fetch(`${service.url}/api/v1/dm`, {
    method: 'POST',
    headers: { authorization: `Bearer ${a.token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ targetUserId: bId }),
  });
  const dm = (await res.json()) as DmChannel;
  const rowOf = (page: typeof a.page) => page.locator(`[data-testid="dm-row"][data-dm-id="${dm.id}"]`);

  await expect(rowOf(a.page)).toBeVisible();
  await rowOf(a.page).click();
  const field = a.page.getByTestId('composer-field');
  await field.fill('hello from A');
  await field.press('Enter');
  await expect(a.page.getByTestId('dm-bubble').getByText('hello from A')).toBeVisible();

  const row = rowOf(b.page);
  await expect(row.getByTestId('dm-unread-badge')).toHaveText('1');
  await expect(b.page.getByTestId('nav-rail').locator('.rail-dm')).toHaveCount(1);

  await row.click();
  await expect(b.page.getByTestId('dm-bubble').getByText('hello from A')).toBeVisible();
  await expect(row.getByTestId('dm-unread-badge')).toHaveCount(0);
  await expect(b.page.getByTestId('nav-rail').locator('.rail-dm')).toHaveCount(0);

  // Bubbles format their text as channels do: bold text and a link, never markup from the text.
  await b.page.getByTestId('composer-field').fill('**on my way** see https://example.com <b>raw</b>');
  await b.page.getByTestId('composer-field').press('Enter');
  const bubble = a.page.getByTestId('dm-bubble').filter({ hasText: 'on my way' });
  await expect(bubble.locator('strong')).toHaveText('on my way');
  await expect(bubble.getByRole('link', { name: 'https://example.com' })).toBeVisible();
  await expect(bubble).toContainText('<b>raw</b>');
  await expect(bubble.locator('b')).toHaveCount(0);
});
