import { expect, test, type Browser } from '@playwright/test';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';

// Two people share a server. A watches the member list while B comes online, goes idle (after a
// shortened idle stretch the page allows in tests), comes back with a mouse move, writes a custom
// status A reads on B's card, goes invisible and leaves: A's list follows each step without reloading.

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

async function api<T>(person: Person, method: string, path: string, body?: unknown): Promise<T> {
  const res = await fetch(`${service.url}/api/v1${path}`, {
    method,
    headers: { authorization: `Bearer ${person.token}`, 'content-type': 'application/json' },
    body: JSON.stringify(body ?? {}),
  });
  if (!res.ok) throw new Error(`${method} ${path} answered ${res.status}`);
  return (await res.json()) as T;
}

async function signedIn(person: Person): Promise<void> {
  await person.page.goto(`${service.url}/`);
  await expect(person.page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
}

async function twoMembers(browser: Browser): Promise<[Person, Person]> {
  const a = await newPerson(browser, service.url, 'pra');
  const b = await newPerson(browser, service.url, 'prb');
  const server = await api<{ id: string }>(a, 'POST', '/servers', { name: 'Lobby' });
  const invite = await api<{ code: string }>(a, 'POST', `/servers/${server.id}/invites`, {});
  await api(b, 'POST', `/invites/${invite.code}/join`);
  return [a, b];
}

test('a member list follows another member coming online, going idle and back, invisible and away', async ({
  browser,
}) => {
  test.setTimeout(120_000);
  const [a, b] = await twoMembers(browser);
  await signedIn(a);
  await a.page.getByTestId('rail-servers').getByRole('button', { name: 'Lobby' }).click();
  const bRow = a.page.getByTestId(`member-${b.username}`);
  const bAvatar = bRow.locator('.cm-member-avatar');
  await expect(bAvatar).toHaveClass(/status-offline/);

  await b.context.addInitScript(() => {
    (window as unknown as { __KAVRIM_IDLE_MS__: number }).__KAVRIM_IDLE_MS__ = 1500;
  });
  await signedIn(b);
  await expect(bAvatar).toHaveClass(/status-online/);

  // No input on B's page: the idle watcher publishes an automatic idle.
  await expect(bAvatar).toHaveClass(/status-idle/, { timeout: 15_000 });
  await expect(b.page.getByTestId('own-status')).toHaveText('Idle');

  await b.page.mouse.move(200, 200);
  await b.page.mouse.move(220, 240);
  await expect(bAvatar).toHaveClass(/status-online/);

  // B writes a custom status; A's card of B shows it with B's status line.
  await b.page.getByTestId('user-panel').click();
  await b.page.getByRole('button', { name: 'Set Status' }).first().click();
  await b.page.getByTestId('custom-status-input').fill('  back in 5  ');
  await b.page.getByTestId('custom-status-input').press('Enter');
  await expect(b.page.getByTestId('status-popover')).toContainText('💬 back in 5');
  await b.page.keyboard.press('Escape');
  await bRow.click();
  await expect(a.page.getByTestId('card-status')).toHaveText('Online');
  await expect(a.page.getByTestId('user-card')).toContainText('💬 back in 5');
  // The card offers a message and a friend request; the request turns the button into its pending state.
  await expect(a.page.getByTestId('card-send-message')).toBeVisible();
  await a.page.getByTestId('card-add-friend').click();
  await expect(a.page.getByTestId('user-card').getByRole('button', { name: 'Pending request' })).toBeDisabled();
  await a.page.keyboard.press('Escape');
  await expect(a.page.getByTestId('user-card')).toHaveCount(0);

  // B picks "Invisible" from the status menu: offline for A, while B keeps working.
  await b.page.getByTestId('user-panel').click();
  await b.page.getByTestId('status-choice-OFFLINE').click();
  await expect(bAvatar).toHaveClass(/status-offline/);
  await expect(b.page.getByTestId('own-status')).toHaveText('Invisible');
  await b.page.getByTestId('status-choice-ONLINE').click();
  await expect(bAvatar).toHaveClass(/status-online/);

  await b.context.close();
  await expect(bAvatar).toHaveClass(/status-offline/);
  await a.context.close();
});
