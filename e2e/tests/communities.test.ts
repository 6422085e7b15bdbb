import { expect, test, type Browser, type Page } from '@playwright/test';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';

// Two people in two browser contexts against the real service: the owner builds a server, the
// guest joins through the invite link text and sees each change arrive without reloading.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

/** A fresh account with its own browser context, signed in through stored tokens, on "/". */
async function signedIn(browser: Browser, prefix: string): Promise<Person> {
  const person = await newPerson(browser, service.url, prefix);
  await person.page.goto(`${service.url}/`);
  await expect(person.page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  return person;
}

const railServer = (page: Page, name: string) => page.getByTestId('rail-servers').getByRole('button', { name });
const card = (page: Page, name: string) => page.getByTestId(`channel-card-${name}`);
const group = (page: Page, name: string) => page.getByTestId(`group-${name}`);

/** The service's answer to a request made with the page's own stored token. */
async function statusOf(page: Page, method: string, path: string): Promise<number> {
  return page.evaluate(
    async ([m, p]) => {
      const res = await fetch(`/api/v1${p}`, {
        method: m,
        headers: { authorization: `Bearer ${localStorage.getItem('kavrim_token')}` },
      });
      return res.status;
    },
    [method, path] as const,
  );
}

/** Drags with the mouse in small steps, as a person would (the drag starts after 5 px). */
async function drag(page: Page, from: { x: number; y: number }, to: { x: number; y: number }) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 10, from.y + 10, { steps: 3 });
  await page.mouse.move(to.x, to.y, { steps: 10 });
  await page.mouse.up();
}

async function centre(page: Page, testId: string) {
  const box = (await page.getByTestId(testId).boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

test('an owner builds a server while a guest who joined by invite link watches; a ban keeps the guest out', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const owner = await signedIn(browser, 'own');
  const guest = await signedIn(browser, 'gst');
  const A = owner.page;
  const B = guest.page;

  // A creates a server; it appears in the rail and opens on its dashboard.
  await A.getByTestId('rail-create-server').click();
  await A.getByTestId('create-server-name').fill('Night Raid');
  await A.getByTestId('create-server-submit').click();
  await expect(A.getByTestId('create-join-dialog')).toHaveCount(0);
  await railServer(A, 'Night Raid').click();
  await expect(card(A, 'general')).toBeVisible();

  // A creates an invite link from the server's right-click menu.
  await railServer(A, 'Night Raid').click({ button: 'right' });
  await A.getByTestId('server-menu').getByRole('menuitem', { name: 'Create Invite' }).click();
  await A.getByTestId('invite-max-uses').selectOption('5');
  await A.getByTestId('invite-create').click();
  const link = await A.getByTestId('invite-link').inputValue();
  expect(link).toMatch(/\/invite\/[A-Za-z0-9]{6,10}$/);
  await A.keyboard.press('Escape');

  // B pastes the link text, looks it up, joins and opens the server.
  await B.getByTestId('rail-create-server').click();
  await B.getByTestId('tab-join').click();
  await B.getByTestId('join-code').fill(`  ${link}  `);
  await B.getByTestId('join-lookup').click();
  await expect(B.getByTestId('invite-card')).toContainText('Night Raid');
  await B.getByTestId('join-submit').click();
  await expect(B.getByText('Joined Night Raid!')).toBeVisible();
  await railServer(B, 'Night Raid').click();
  await expect(card(B, 'general')).toBeVisible();
  await expect(B.getByTestId(`member-${owner.username}`)).toBeVisible();

  // A creates a category and a channel in it; B sees both without reloading.
  await A.getByTestId('owner-menu').click();
  await A.getByTestId('owner-menu-list').getByRole('menuitem', { name: 'Create Category' }).click();
  await A.getByTestId('category-name').fill('Gaming');
  await A.getByTestId('category-save').click();
  await A.getByTestId('owner-menu').click();
  await A.getByTestId('owner-menu-list').getByRole('menuitem', { name: 'Create Channel' }).click();
  await A.getByTestId('channel-name').fill('lobby');
  await A.getByTestId('channel-category').selectOption({ label: 'Gaming' });
  await A.getByTestId('channel-create').click();
  await expect(group(A, 'Gaming').getByTestId('channel-card-lobby')).toBeVisible();
  await expect(group(B, 'Gaming').getByTestId('channel-card-lobby')).toBeVisible();

  // A moves "lobby" by dropping it on "general": they swap places and categories; B follows.
  await A.getByTestId('owner-menu').click();
  await A.getByTestId('owner-menu-list').getByRole('menuitem', { name: 'Edit Layout' }).click();
  await expect(A.getByTestId('edit-banner')).toBeVisible();
  await drag(A, await centre(A, 'channel-card-lobby'), await centre(A, 'channel-card-general'));
  await expect(group(A, 'general').getByTestId('channel-card-lobby')).toBeVisible();
  await A.getByTestId('layout-save').click();
  await expect(A.getByTestId('edit-banner')).toHaveCount(0);
  await expect(group(B, 'general').getByTestId('channel-card-lobby')).toBeVisible();
  await expect(group(B, 'Gaming').getByTestId('channel-card-general')).toBeVisible();
  await B.screenshot({ path: test.info().outputPath('guest-dashboard.png') });

  // Members who join reach other clients with the next member list load: A opens the app afresh.
  await A.reload();
  await expect(A.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await railServer(A, 'Night Raid').click();

  // A bans B from the member list.
  const serverId = await A.evaluate(() => {
    const stores = (window as unknown as { __KAVRIM_STORES__: { servers: { getState(): { activeServerId: string } } } })
      .__KAVRIM_STORES__;
    return stores.servers.getState().activeServerId;
  });
  await A.getByTestId(`member-${guest.username}`).click({ button: 'right' });
  await A.getByTestId('member-menu').getByRole('menuitem', { name: 'Ban from Server' }).click();
  await expect(A.getByText('User banned')).toBeVisible();
  await expect(A.getByTestId(`member-${guest.username}`)).toHaveCount(0);

  // B's next request under the server is refused, and no invite lets B back in.
  expect(await statusOf(B, 'GET', `/servers/${serverId}/channels`)).toBe(403);
  await railServer(A, 'Night Raid').click({ button: 'right' });
  await A.getByTestId('server-menu').getByRole('menuitem', { name: 'Create Invite' }).click();
  await A.getByTestId('invite-create').click();
  const second = await A.getByTestId('invite-link').inputValue();
  await B.getByTestId('rail-create-server').click();
  await B.getByTestId('tab-join').click();
  await B.getByTestId('join-code').fill(second);
  await B.getByTestId('join-lookup').click();
  const refused = B.getByTestId('create-join-dialog').getByRole('alert');
  const card2 = B.getByTestId('invite-card');
  await expect(refused.or(card2)).toBeVisible();
  if (await card2.isVisible()) await B.getByTestId('join-submit').click();
  await expect(refused).toBeVisible();
  expect(await statusOf(B, 'GET', `/servers/${serverId}/members`)).toBe(403);

  await owner.context.close();
  await guest.context.close();
});
