import { expect, test, type Browser, type Page } from '@playwright/test';
import type { Channel, Invite, Server } from '@kavrim/contract';
import { mediaServerMissing, startVoiceStack, type VoiceStack } from '../support/media-server.js';
import { newPerson, type Person } from '../support/people.js';
import { launchSpeakingChromium } from '../support/voice-audio.js';

// Three members of one server against the real service and a real LiveKit media server; A and B
// sit in a voice room with Chromium's fake microphone (playing speech-like tones), C watches the
// dashboard.

const missing = mediaServerMissing();
test.skip(missing !== null, missing ?? '');

let stack: VoiceStack;
let browser: Browser;
let chromiumRun: Awaited<ReturnType<typeof launchSpeakingChromium>> | undefined;

test.beforeAll(async () => {
  test.setTimeout(90_000);
  stack = await startVoiceStack();
  chromiumRun = await launchSpeakingChromium();
  browser = chromiumRun.browser;
});
test.afterAll(async () => {
  await chromiumRun?.close();
  await stack?.stop();
});

async function api<T>(token: string, method: string, path: string, body?: unknown): Promise<T> {
  const res = await fetch(`${stack.service.url}/api/v1${path}`, {
    method,
    headers: { authorization: `Bearer ${token}`, ...(body ? { 'content-type': 'application/json' } : {}) },
    body: body ? JSON.stringify(body) : undefined,
  });
  if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${await res.text()}`);
  return (await res.json()) as T;
}

async function openDashboard(page: Page) {
  await page.goto(`${stack.service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 30_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: 'Voice Hall' }).click();
  await expect(page.getByTestId('voice-card-lobby')).toBeVisible({ timeout: 15_000 });
}

const roster = (page: Page, room: string) =>
  page.getByTestId(`voice-card-${room}`).getByTestId('voice-card-person').locator('.vc-card-name');
const tile = (page: Page, who: Person) => page.getByTestId('voice-room').locator(`[data-name="${who.username}"]`);

/** Media joins on a loaded 2-core machine: generous, never a speed check. */
const SLOW = { timeout: 30_000 };

test('two members talk in a voice room, a move and a closed window show on a third dashboard', async () => {
  test.setTimeout(240_000);
  const a = await newPerson(browser, stack.service.url, 'vca');
  const b = await newPerson(browser, stack.service.url, 'vcb');
  const c = await newPerson(browser, stack.service.url, 'vcc');
  const server = await api<Server>(a.token, 'POST', '/servers', { name: 'Voice Hall' });
  await api<Channel>(a.token, 'POST', `/servers/${server.id}/channels`, { name: 'lobby', type: 'VOICE' });
  await api<Channel>(a.token, 'POST', `/servers/${server.id}/channels`, { name: 'side', type: 'VOICE' });
  const invite = await api<Invite>(a.token, 'POST', `/servers/${server.id}/invites`, {});
  for (const member of [b, c]) await api(member.token, 'POST', `/invites/${invite.code}/join`);
  // The speakers' microphones run the whole chain: gate, compressor, limiter and RNNoise.
  for (const person of [a, b, c]) await openDashboard(person.page);

  // A and B join from the card: each room view shows both tiles, C's card lists both.
  for (const person of [a, b]) {
    await person.page.getByTestId('voice-card-lobby').getByRole('button', { name: 'Join' }).click();
    await expect(person.page.getByTestId('voice-room')).toBeVisible(SLOW);
  }
  for (const [viewer, other] of [
    [a, b],
    [b, a],
  ] as const) {
    await expect(tile(viewer.page, other)).toBeVisible(SLOW);
    await expect(viewer.page.getByTestId('voice-count')).toHaveText('2', SLOW);
  }
  await expect(roster(c.page, 'lobby')).toHaveText([a.username, b.username]);

  // B goes quiet; A's talking microphone lights A's tile on B's side, A's mute puts it out.
  await b.page.getByTestId('voice-room').getByRole('button', { name: 'Mute' }).click();
  await expect(tile(a.page, b).locator('.vc-tile-muted')).toBeVisible(SLOW);
  await expect(tile(b.page, a)).toHaveClass(/speaking/, SLOW);
  await a.page.getByTestId('voice-room').getByRole('button', { name: 'Mute' }).click();
  await expect(tile(b.page, a).locator('.vc-tile-muted')).toBeVisible(SLOW);
  await expect(tile(b.page, a)).not.toHaveClass(/speaking/, SLOW);
  // Muted stays dark: the fake voice keeps talking into a closed microphone.
  for (let look = 0; look < 6; look += 1) {
    await b.page.waitForTimeout(500);
    await expect(tile(b.page, a)).not.toHaveClass(/speaking/);
  }

  // The room chat: A writes through the bottom bar's composer, B's open panel shows it live.
  for (const person of [a, b]) {
    await person.page.getByTestId('voice-room').locator('header').getByRole('button', { name: 'Chat' }).click();
    await expect(person.page.getByTestId('voice-chat')).toContainText('No messages yet');
  }
  await a.page.getByTestId('composer').locator('textarea').fill('can you hear me?');
  await a.page.getByTestId('composer').locator('textarea').press('Enter');
  await expect(b.page.getByTestId('voice-chat').getByTestId('message')).toContainText('can you hear me?', SLOW);

  // The latency meter shows a measured round trip in whole milliseconds.
  await a.page.getByTestId('latency-meter').click();
  await expect(a.page.getByTestId('latency-meter')).toHaveText(/^\d+$/);
  await expect(a.page.getByTestId('latency-meter')).toHaveAttribute('title', /^\d+ms$/);

  // Hovering A's pill lists both members of the room.
  await a.page.getByTestId('voice-pill').hover();
  await expect(a.page.getByTestId('voice-pill-popup')).toContainText('2 participants');
  await expect(a.page.getByTestId('voice-pill-popup').locator('li .vc-pill-popup-name')).toHaveText([
    a.username,
    b.username,
  ]);
  await a.page.mouse.move(0, 0);
  await expect(a.page.getByTestId('voice-pill-popup')).toHaveCount(0);

  // A's fake camera: B's stage turns into the camera grid with A's video playing, and back.
  await a.page.getByTestId('voice-room').getByRole('button', { name: 'Turn Camera On' }).click();
  await expect(a.page.getByTestId('voice-room').getByRole('button', { name: 'Turn Camera Off' })).toHaveClass(
    /success/,
  );
  const aCamera = b.page.getByTestId('voice-camera-cell').filter({ hasText: a.username });
  await expect(aCamera).toBeVisible(SLOW);
  await expect
    .poll(
      () =>
        aCamera.locator('video').evaluate((v: HTMLVideoElement) => !v.paused && v.readyState >= 2 && v.videoWidth > 0),
      SLOW,
    )
    .toBe(true);
  await a.page.getByTestId('voice-room').getByRole('button', { name: 'Turn Camera Off' }).click();
  await expect(b.page.getByTestId('voice-camera-cell')).toHaveCount(0, SLOW);
  await expect(tile(b.page, a)).toBeVisible();

  // B's menu on A offers the volume but no moderation: B lacks the permission.
  await tile(b.page, a).click({ button: 'right' });
  const bMenu = b.page.getByTestId('voice-participant-menu');
  await expect(bMenu).toContainText('Microphone Volume — 100%');
  await expect(bMenu.getByRole('menuitem', { name: 'Move to Room' })).toHaveCount(0);
  await expect(bMenu.getByRole('menuitem', { name: 'Kick from Voice' })).toHaveCount(0);
  await b.page.keyboard.press('Escape');
  await expect(bMenu).toHaveCount(0);

  // The owner moves B to the other room from B's tile: B's session and main area follow, C sees
  // both rosters change.
  const bUser = await api<{ id: string }>(b.token, 'GET', '/auth/me');
  const bAudio = a.page.locator(`audio[data-voice-audio^="${bUser.id}:"]`);
  await expect(bAudio).toHaveCount(1);
  await tile(a.page, b).click({ button: 'right' });
  const aMenu = a.page.getByTestId('voice-participant-menu');
  await aMenu.getByRole('menuitem', { name: 'Move to Room' }).hover();
  await aMenu.getByRole('menuitem', { name: 'side' }).click();
  await expect(aMenu).toHaveCount(0);
  await expect(a.page.getByText('User moved')).toBeVisible(SLOW);
  await expect(b.page.getByTestId('voice-room').locator('h2')).toHaveText('side', SLOW);
  await expect(roster(c.page, 'lobby')).toHaveText([a.username], SLOW);
  await expect(roster(c.page, 'side')).toHaveText([b.username], SLOW);
  await expect(b.page.getByTestId('voice-pill')).toContainText('side', SLOW);
  await expect(a.page.getByTestId('voice-count')).toHaveText('1', SLOW);
  // B's audio element leaves A's page with B.
  await expect(bAudio).toHaveCount(0, SLOW);

  // B's window goes away without leaving: every roster drops B.
  await b.context.close();
  await expect(roster(c.page, 'side')).toHaveCount(0, SLOW);
  await expect(roster(a.page, 'side')).toHaveCount(0, SLOW);
  await expect(roster(c.page, 'lobby')).toHaveText([a.username]);
});
