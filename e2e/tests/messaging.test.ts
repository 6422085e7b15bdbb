import { expect, test, type Browser, type Page } from '@playwright/test';
import type { Invite, Server } from '@kavrim/contract';
import { newPerson, type Person } from '../support/people.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { callService } from '../support/rest.js';

// Two people in two browser contexts against the real service, in one server's "general" channel:
// every message change made by one appears on the other side without a reload, a client that was
// offline while 50 messages were sent shows each of them exactly once, in order, and nothing typed
// while the service restarts is lost.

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

/** Opens the server from the rail and its "general" channel full size. */
async function openGeneral(page: Page, serverName: string) {
  await page.goto(`${service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: serverName }).click();
  await page.getByTestId('channel-card-general').dblclick();
  await expect(page.getByTestId('channel-messages')).toBeVisible();
}

/** The row whose own text (not a quote of it) is `text`. */
const messageRow = (page: Page, text: string) =>
  page.getByTestId('message').filter({ has: page.getByTestId('message-text').getByText(text, { exact: true }) });

async function send(page: Page, text: string) {
  const field = page.getByTestId('composer-field');
  await field.fill(text);
  await field.press('Enter');
  // The field empties as soon as the message is queued for sending.
  await expect(field).toHaveValue('');
}

async function setUp(browser: Browser) {
  const a = await signedIn(browser, 'msa');
  const b = await signedIn(browser, 'msb');
  const server = await api<Server>(a.token, 'POST', '/servers', { name: 'Chat Hall' });
  const invite = await api<Invite>(a.token, 'POST', `/servers/${server.id}/invites`, {});
  await api(b.token, 'POST', `/invites/${invite.code}/join`);
  await openGeneral(a.page, 'Chat Hall');
  await openGeneral(b.page, 'Chat Hall');
  return { a, b, server };
}

test('messages, replies, edits, deletes, reactions and pins reach the other side live', async ({ browser }) => {
  test.setTimeout(120_000);
  const { a, b } = await setUp(browser);
  const A = a.page;
  const B = b.page;

  await send(A, 'hello from A');
  await expect(messageRow(B, 'hello from A')).toHaveCount(1);
  await expect(messageRow(A, 'hello from A')).toHaveCount(1);

  // B types: A sees the typing line; B replies to A's message.
  await B.getByTestId('composer-field').pressSequentially('rep');
  await expect(A.getByTestId('typing-line')).toContainText(b.username);
  await messageRow(B, 'hello from A').hover();
  await messageRow(B, 'hello from A').getByRole('button', { name: 'Reply' }).click();
  await expect(B.getByTestId('reply-bar')).toContainText('hello from A');
  await B.getByTestId('composer-field').fill('answer from B');
  await B.getByTestId('composer-field').press('Enter');
  await expect(B.getByTestId('reply-bar')).toHaveCount(0);
  await expect(messageRow(A, 'answer from B').getByTestId('reply-quote')).toContainText('hello from A');

  // A edits its message.
  await messageRow(A, 'hello from A').hover();
  await messageRow(A, 'hello from A').getByRole('button', { name: 'Edit' }).click();
  await A.getByTestId('message-editor').fill('hello, edited');
  await A.getByTestId('message-editor').press('Enter');
  await expect(messageRow(B, 'hello, edited')).toContainText('(edited)');
  await expect(messageRow(B, 'answer from B').getByTestId('reply-quote')).toContainText('hello from A');

  // B reacts; A sees the count and adds its own; B takes its reaction back.
  await messageRow(B, 'hello, edited').hover();
  await messageRow(B, 'hello, edited').getByRole('button', { name: '🔥' }).click();
  await expect(messageRow(A, 'hello, edited').getByTestId('reaction')).toHaveText('1');
  await messageRow(A, 'hello, edited').getByTestId('reaction').click();
  await expect(messageRow(B, 'hello, edited').getByTestId('reaction')).toHaveText('2');
  await messageRow(B, 'hello, edited').getByTestId('reaction').click();
  await expect(messageRow(A, 'hello, edited').getByTestId('reaction')).toHaveText('1');

  // A pins it; B sees the mark and finds it in the pinned panel.
  await messageRow(A, 'hello, edited').hover();
  await messageRow(A, 'hello, edited').getByRole('button', { name: 'Pin', exact: true }).click();
  await expect(messageRow(B, 'hello, edited').getByTitle('Pinned')).toBeVisible();
  await B.getByTestId('pins-toggle').click();
  await expect(B.getByTestId('pinned-panel')).toContainText('hello, edited');
  await B.screenshot({ path: test.info().outputPath('channel-view.png') });
  await B.getByTestId('pins-toggle').click();

  // The picker opens on the emoji tab; a chosen emoji goes into the text and to the recents.
  await A.getByTestId('picker-toggle').click();
  await A.getByTestId('emoji-search').fill('grinning face');
  await A.getByTestId('emoji-option').first().click();
  await expect(A.getByTestId('composer-field')).toHaveValue('😀');
  await A.screenshot({ path: test.info().outputPath('emoji-picker.png') });
  await A.keyboard.press('Escape');
  await expect(A.getByTestId('picker')).toHaveCount(0);
  await A.getByTestId('composer-field').press('Enter');
  // Emoji in message text are drawn as their Twemoji images.
  await expect(B.getByTestId('message-text').getByRole('img', { name: '😀', exact: true })).toHaveCount(1);
  expect(await A.evaluate(() => localStorage.getItem('kavrim_recent_emojis'))).toBe('["😀"]');

  // A deletes it after confirming; it disappears on both sides.
  await messageRow(A, 'hello, edited').hover();
  await messageRow(A, 'hello, edited').getByRole('button', { name: 'Delete' }).click();
  // Answering no leaves it in place; yes deletes it.
  await A.getByRole('dialog').getByRole('button', { name: 'No' }).click();
  await expect(messageRow(A, 'hello, edited')).toHaveCount(1);
  await messageRow(A, 'hello, edited').hover();
  await messageRow(A, 'hello, edited').getByRole('button', { name: 'Delete' }).click();
  await A.getByRole('dialog').getByRole('button', { name: 'Yes' }).click();
  await expect(messageRow(A, 'hello, edited')).toHaveCount(0);
  await expect(messageRow(B, 'hello, edited')).toHaveCount(0);
  await expect(messageRow(B, 'answer from B')).toHaveCount(1);

  await a.context.close();
  await b.context.close();
});

test('a client offline while 50 messages are sent shows all of them once and in order', async ({ browser }) => {
  test.setTimeout(150_000);
  const { a, b } = await setUp(browser);
  const A = a.page;
  const B = b.page;
  await send(A, 'before the drop');
  await expect(messageRow(B, 'before the drop')).toHaveCount(1);

  await b.context.setOffline(true);
  // Let B's socket notice the drop before the burst (it reconnects on its own once back).
  await B.waitForTimeout(1500);
  for (let i = 1; i <= 50; i += 1) {
    await send(A, `burst ${String(i).padStart(2, '0')}`);
    await expect(messageRow(A, `burst ${String(i).padStart(2, '0')}`)).toHaveCount(1, { timeout: 15_000 });
  }
  await b.context.setOffline(false);

  await expect(messageRow(B, 'burst 50')).toHaveCount(1, { timeout: 30_000 });
  const shown = await B.evaluate(() => {
    const stores = (window as unknown as { __KAVRIM_STORES__: Record<string, { getState(): unknown }> })
      .__KAVRIM_STORES__;
    const state = stores.messages!.getState() as { messages: Record<string, { content: string }[]> };
    return Object.values(state.messages).flatMap((list) => list.map((m) => m.content));
  });
  const bursts = shown.filter((text) => text.startsWith('burst '));
  expect(bursts).toEqual(Array.from({ length: 50 }, (_, i) => `burst ${String(i + 1).padStart(2, '0')}`));
  expect(new Set(shown).size).toBe(shown.length);
  await B.screenshot({ path: test.info().outputPath('after-reconnect.png') });

  await a.context.close();
  await b.context.close();
});

/** The texts of the channel messages a page holds, in order. */
const heldTexts = (page: Page) =>
  page.evaluate(() => {
    const stores = (window as unknown as { __KAVRIM_STORES__: Record<string, { getState(): unknown }> })
      .__KAVRIM_STORES__;
    const state = stores.messages!.getState() as { messages: Record<string, { content: string }[]> };
    return Object.values(state.messages).flatMap((list) => list.map((m) => m.content));
  });

test('nothing typed while the service restarts is lost, and changes made while away arrive', async ({ browser }) => {
  test.setTimeout(150_000);
  const { a, b } = await setUp(browser);
  const A = a.page;
  const B = b.page;
  for (const text of ['keep me', 'fix me', 'drop me']) await send(A, text);
  await expect(messageRow(B, 'drop me')).toHaveCount(1);

  // B is away while A edits one message and deletes another: B shows both changes once back.
  await b.context.setOffline(true);
  await B.waitForTimeout(1500);
  await messageRow(A, 'fix me').hover();
  await messageRow(A, 'fix me').getByRole('button', { name: 'Edit' }).click();
  await A.getByTestId('message-editor').fill('fixed while B was away');
  await A.getByTestId('message-editor').press('Enter');
  await expect(messageRow(A, 'fixed while B was away')).toHaveCount(1);
  await messageRow(A, 'drop me').hover();
  await messageRow(A, 'drop me').getByRole('button', { name: 'Delete' }).click();
  await A.getByRole('dialog').getByRole('button', { name: 'Yes' }).click();
  await expect(messageRow(A, 'drop me')).toHaveCount(0);
  await b.context.setOffline(false);
  await expect(messageRow(B, 'fixed while B was away')).toHaveCount(1, { timeout: 30_000 });
  await expect(messageRow(B, 'drop me')).toHaveCount(0);

  // The service goes down: A keeps typing, each message leaves the field at once and waits in the
  // outbox; once the service is back they go out in the order they were typed.
  const whileDown = ['first while down', 'second while down', 'third while down'];
  await service.restart({
    whileDown: async () => {
      for (const text of whileDown) await send(A, text);
      await expect(A.getByTestId('outbox-line')).toHaveCount(3);
    },
  });
  await expect(messageRow(B, 'third while down')).toHaveCount(1, { timeout: 45_000 });
  await expect(A.getByTestId('outbox-line')).toHaveCount(0, { timeout: 30_000 });
  for (const page of [A, B]) {
    const texts = await heldTexts(page);
    expect(texts).toEqual(['keep me', 'fixed while B was away', ...whileDown]);
  }

  await a.context.close();
  await b.context.close();
});
