import { expect, test, type Page } from '@playwright/test';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';

// Two people against the real service: A asks B by user name from the friends page; the request
// appears on B's Pending tab without a reload, B accepts, and each appears in the other's list live.
// Then A blocks B: B drops out of A's friends and A out of B's, and B's new request and direct
// message are refused.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

async function idOf(person: Person): Promise<string> {
  const me = await fetch(`${service.url}/api/v1/auth/me`, { headers: { authorization: `Bearer ${person.token}` } });
  return ((await me.json()) as { id: string }).id;
}

const friendRow = (page: Page, tab: string, userId: string) =>
  page.getByTestId(`friends-list-${tab}`).locator(`[data-testid="friend-row"][data-user-id="${userId}"]`);

async function sendRequest(page: Page, username: string): Promise<void> {
  await page.getByTestId('add-friend-input').fill(username);
  await page.getByTestId('add-friend-input').press('Enter');
}

test('a friend request travels both ways live, and a block refuses new requests and messages', async ({ browser }) => {
  const a = await newPerson(browser, service.url, 'fra');
  const b = await newPerson(browser, service.url, 'frb');
  const [aId, bId] = await Promise.all([idOf(a), idOf(b)]);
  for (const person of [a, b]) {
    await person.page.goto(`${service.url}/friends`);
    await expect(person.page.getByTestId('friends-page')).toBeVisible({ timeout: 20_000 });
  }

  // A asks B by name; B sees it on the Pending tab without reloading.
  await sendRequest(a.page, b.username);
  await expect(a.page.getByTestId('toast-stack')).toContainText('Friend request sent');
  await expect(a.page.getByTestId('add-friend-input')).toHaveValue('');
  await b.page.getByTestId('friends-tab-pending').click();
  const incoming = b.page.getByTestId('pending-list').locator(`[data-user-id="${aId}"]`);
  await expect(incoming).toContainText('Incoming friend request');

  // B accepts; both lists follow at once, on the online tab too (both are connected).
  await incoming.getByTestId('accept-request').click();
  await expect(b.page.getByTestId('pending-list').locator('[data-testid="friend-row"]')).toHaveCount(0);
  await expect(friendRow(a.page, 'online', bId)).toBeVisible();
  await b.page.getByTestId('friends-tab-all').click();
  await expect(friendRow(b.page, 'all', aId)).toBeVisible();

  // "Send Message" on a friend's row opens the conversation with them; home leads back.
  await friendRow(a.page, 'online', bId).getByTestId('message-friend').click();
  await expect(a.page.getByTestId('dm-view-open')).toBeVisible();
  await expect(a.page.getByTestId('dm-title')).toContainText(b.username);
  await a.page.getByTestId('rail-home').click();
  await a.page.getByTestId('friends-tab-online').click();
  await expect(friendRow(a.page, 'online', bId)).toBeVisible();

  // A blocks B (asked first); B loses A live.
  await friendRow(a.page, 'online', bId).getByTestId('block-user').click();
  await a.page.getByTestId('dialog-confirm').locator('.btn-primary').click();
  await expect(friendRow(a.page, 'online', bId)).toHaveCount(0);
  await expect(friendRow(b.page, 'all', aId)).toHaveCount(0);

  // B's request is refused with the reason, and so is a direct message.
  await sendRequest(b.page, a.username);
  await expect(b.page.getByTestId('toast-stack')).toContainText('You cannot send a friend request to this user');
  const dm = await fetch(`${service.url}/api/v1/dm`, {
    method: 'POST',
    headers: { authorization: `Bearer ${b.token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ targetUserId: aId }),
  });
  expect(dm.status).toBe(403);
  expect(((await dm.json()) as { code: string }).code).toBe('DM_BLOCKED');

  // The blocked list on A's side offers the way back.
  await a.page.getByTestId('friends-tab-blocked').click();
  await expect(a.page.getByTestId('blocked-list').locator(`[data-user-id="${bId}"]`)).toBeVisible();

  await a.context.close();
  await b.context.close();
});
