import { expect, test, type Browser, type Page } from '@playwright/test';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';

// Two people in two browser contexts against the real service: the owner gives the guest a role
// with a switch, and the guest's controls follow without reloading; a channel closed to everyone
// disappears from the guest's dashboard while it is open.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

/** One REST call as a person, from the test itself. */
async function call<T>(
  person: Person,
  method: string,
  path: string,
  body?: unknown,
): Promise<{ status: number; data: T }> {
  const res = await fetch(`${service.url}/api/v1${path}`, {
    method,
    headers: {
      authorization: `Bearer ${person.token}`,
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  return { status: res.status, data: (text ? JSON.parse(text) : null) as T };
}

async function open(person: Person, serverName: string): Promise<Page> {
  const page = person.page;
  await page.goto(`${service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: serverName }).click();
  await expect(page.getByTestId('channel-card-general')).toBeVisible();
  return page;
}

async function twoMembers(browser: Browser) {
  const owner = await newPerson(browser, service.url, 'rown');
  const guest = await newPerson(browser, service.url, 'rgst');
  const server = (await call<{ id: string }>(owner, 'POST', '/servers', { name: 'Role Lab' })).data;
  const invite = (await call<{ code: string }>(owner, 'POST', `/servers/${server.id}/invites`, {})).data;
  expect((await call(guest, 'POST', `/invites/${invite.code}/join`)).status).toBeLessThan(300);
  return { owner, guest, serverId: server.id };
}

test('a role given by the owner shows its controls to the member without a reload; an everyone DENY hides a channel live', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const { owner, guest, serverId } = await twoMembers(browser);
  const A = await open(owner, 'Role Lab');
  const B = await open(guest, 'Role Lab');

  // Without a management switch the guest has no tools, and the service refuses them too.
  await expect(B.getByTestId('owner-menu')).toHaveCount(0);
  expect((await call(guest, 'POST', `/servers/${serverId}/roles`, { name: 'Mine' })).status).toBe(403);

  // The owner creates "Builders" with Manage Channels in the role editor.
  await A.getByTestId('owner-menu').click();
  await A.getByTestId('owner-menu-list').getByRole('menuitem', { name: 'Server Settings' }).click();
  await A.getByTestId('settings-section-roles').click();
  await A.getByTestId('new-role-name').fill('Builders');
  await A.getByTestId('create-role').click();
  await expect(A.getByTestId('role-detail')).toContainText('Builders');
  await A.getByTestId('role-permissions-tab').click();
  await A.getByTestId('permission-search').fill('channels');
  await expect(A.getByTestId('permission-manage_roles')).toHaveCount(0);
  await A.getByTestId('permission-manage_channels').getByRole('switch').check();
  await expect(A.getByTestId('role-unsaved')).toBeVisible();
  await A.getByTestId('role-save').click();
  await expect(A.getByTestId('role-unsaved')).toHaveCount(0);

  // ... and gives it to the guest in the member manager.
  await A.getByTestId('settings-section-members').click();
  const row = A.getByTestId(`manage-member-${guest.username}`);
  await row.getByTestId('member-roles-menu').click();
  await row.getByRole('menuitemcheckbox', { name: 'Builders' }).click();
  await expect(row).toContainText('Builders');
  await A.keyboard.press('Escape');

  // The guest's dashboard grows the management menu with channel creation, no reload.
  await expect(B.getByTestId('owner-menu')).toBeVisible();
  await B.getByTestId('owner-menu').click();
  await expect(B.getByTestId('owner-menu-list').getByRole('menuitem', { name: 'Create Channel' })).toBeVisible();
  await B.keyboard.press('Escape');

  // The owner denies Read Messages to @everyone on "general" with the tri-state buttons.
  await A.getByTestId('channel-card-general').click({ button: 'right' });
  await A.getByTestId('card-menu').getByRole('menuitem', { name: 'Edit Channel' }).click();
  const overrides = A.getByTestId('overrides-channels');
  await overrides.getByTestId('override-role-@everyone').click();
  const read = overrides.getByTestId('override-readMessages');
  await read.getByRole('button', { name: 'Deny' }).click();
  await expect(read.getByRole('button', { name: 'Deny' })).toHaveAttribute('aria-pressed', 'true');
  await overrides.getByTestId('override-save').click();
  await expect(A.getByText('Permissions saved')).toBeVisible();

  // The channel disappears from the guest's dashboard while it is open; the owner keeps it.
  await expect(B.getByTestId('channel-card-general')).toHaveCount(0);
  const channels = (await call<{ id: string; name: string }[]>(owner, 'GET', `/servers/${serverId}/channels`)).data;
  const general = channels.find((c) => c.name === 'general')!;
  expect((await call(guest, 'GET', `/channels/${general.id}/messages`)).status).toBe(403);
  await A.keyboard.press('Escape');
  await expect(A.getByTestId('channel-card-general')).toBeVisible();
});
