import { expect, test, type Browser, type Page } from '@playwright/test';
import type { ChildProcess } from 'node:child_process';
import type { AuthResponse, Channel, Invite, Server } from '@kavrim/contract';
import { freshAccount, registerAccount } from '../support/accounts.js';
import { mediaServerMissing, startVoiceStack, type VoiceStack } from '../support/media-server.js';
import { newPerson, type Person } from '../support/people.js';
import { pulseMissing, SILENT_SOURCE, startPulse, TONE_SOURCE, type PrivatePulse } from '../support/pulse.js';
import { callService } from '../support/rest.js';
import { launchSpeakingChromium } from '../support/voice-audio.js';
import { eventually, startHost, startWindowManager, type HostRun } from './host-harness.js';

// A call between the desktop window and a browser against the real service and a real LiveKit media
// server. The window's media engine captures the default source of a private PulseAudio server
// (silence, then a tone); Chromium talks through its fake microphone (speech-like syllables).
//
// The tone starts only once the browser is in the room: the media server tells a participant about
// speakers whose level changed, and a steady tone that was already playing when the browser joined
// never changes level again, so the browser would never hear that the window user speaks.

const missing = mediaServerMissing() ?? pulseMissing();
test.skip(missing !== null, missing ?? '');

let stack: VoiceStack;
let pulse: PrivatePulse;
let browser: Browser;
let windowManager: ChildProcess;
let chromiumRun: Awaited<ReturnType<typeof launchSpeakingChromium>> | undefined;
let host: HostRun | undefined;

test.beforeAll(async () => {
  test.setTimeout(120_000);
  windowManager = startWindowManager();
  stack = await startVoiceStack();
  pulse = await startPulse({ tone: { frequency: 440 } });
  await pulse.setDefaultSource(SILENT_SOURCE);
  chromiumRun = await launchSpeakingChromium();
  browser = chromiumRun.browser;
});
test.afterAll(async () => {
  await host?.stop();
  await chromiumRun?.close();
  await pulse?.stop();
  await stack?.stop();
  windowManager?.kill();
});

/** Media joins on a loaded 2-core machine: generous, never a speed check. */
const SLOW = { timeout: 40_000 };

const api = <T>(token: string, method: string, route: string, body?: unknown) =>
  callService<T>(stack.service.url, token, method, route, body);

const tile = (page: Page, username: string) => page.getByTestId('voice-room').locator(`[data-name="${username}"]`);

/** A CSS selector of the room tile of `username`, for the window. */
const tileIn = (username: string) => `[data-testid=voice-room] [data-testid=voice-tile][data-name="${username}"]`;

interface EngineStats {
  connection: string;
  participants: { identity: string; packetsReceived: number; bytesReceived: number; receivingAudio: boolean }[];
  packetsSent: number;
}

async function engineStats(run: HostRun): Promise<EngineStats> {
  const answer = await run.invoke('media.stats');
  if (!answer.ok) throw new Error(`media.stats: ${answer.error}`);
  return answer.value as EngineStats;
}

/**
 * Clicks the element matching `selector` in the window as the user would, once it is in view and
 * can take the click (the window grows from its compact sign-in size after signing in).
 */
async function press(run: HostRun, selector: string): Promise<void> {
  await eventually(async () => {
    await run.session.execute('document.querySelector(arguments[0]).scrollIntoView({ block: "center" })', [selector]);
    await run.session.click(selector);
    return true;
  }, 20_000);
}

/** Signs the window in as `account` and opens the dashboard of the server named `serverName`. */
async function openWindowDashboard(run: HostRun, account: AuthResponse, serverName: string): Promise<void> {
  await run.settle();
  await run.session.execute(
    `localStorage.setItem('kavrim_token', arguments[0]); localStorage.setItem('kavrim_refresh_token', arguments[1]);
     location.reload();`,
    [account.tokens.accessToken, account.tokens.refreshToken],
  );
  await run.session.waitFor<boolean>('return !!document.querySelector("[data-testid=main-layout]")', 40_000);
  // The window grows from its compact sign-in size meanwhile, so the page's own events are used.
  await run.session.waitFor<boolean>(
    `const b = document.querySelector('[data-testid=rail-servers] button[aria-label="${serverName}"]');
     if (b) b.click();
     return !!document.querySelector("[data-testid=voice-card-lobby]")`,
    20_000,
  );
}

async function openBrowserDashboard(page: Page, serverName: string): Promise<void> {
  await page.goto(`${stack.service.url}/`);
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 30_000 });
  await page.getByTestId('rail-servers').getByRole('button', { name: serverName }).click();
  await expect(page.getByTestId('voice-card-lobby')).toBeVisible({ timeout: 15_000 });
}

test('the window talks with a browser through its media engine: tone heard, mute shown, voice received, leave seen everywhere', async () => {
  test.setTimeout(300_000);
  const owner = await registerAccount(stack.service.url, freshAccount('hvw'));
  const ownerName = owner.user.username;
  const guest: Person = await newPerson(browser, stack.service.url, 'hvb');
  const server = await api<Server>(owner.tokens.accessToken, 'POST', '/servers', { name: 'Window Voice' });
  const lobby = await api<Channel>(owner.tokens.accessToken, 'POST', `/servers/${server.id}/channels`, {
    name: 'lobby',
    type: 'VOICE',
  });
  const invite = await api<Invite>(owner.tokens.accessToken, 'POST', `/servers/${server.id}/invites`, {});
  await api(guest.token, 'POST', `/invites/${invite.code}/join`);
  const guestUser = await api<{ id: string }>(guest.token, 'GET', '/auth/me');
  const inLobby = () => api<string[]>(guest.token, 'GET', `/voice/channels/${lobby.id}/participants`);

  // 1. The window joins from the dashboard card, its microphone silent for now: voice is offered
  // (no "not available" notice) and the engine connects.
  host = await startHost({ KAVRIM_API_URL: stack.service.url, ...pulse.env });
  const win = host;
  await openWindowDashboard(win, owner, 'Window Voice');
  const joinButton = '[data-testid=voice-card-lobby] button.vc-card-button:not(.leave)';
  await win.session.waitFor<boolean>(`const b = document.querySelector('${joinButton}'); return !!b && !b.disabled`);
  expect(await win.session.execute<number>('return document.querySelectorAll("[data-testid=voice-unavailable]").length')).toBe(0);
  await press(win, joinButton);
  await win.session.waitFor<boolean>(`return !!document.querySelector('${tileIn(ownerName)}')`, 40_000);
  expect(await win.session.execute<number>('return document.querySelectorAll("[data-testid=voice-unavailable]").length')).toBe(0);
  await eventually(async () => (await engineStats(win)).connection === 'connected', 20_000);
  await eventually(async () => (await inLobby()).includes(owner.user.id), 20_000);

  // 2. The browser joins the same room: both sides show both tiles, the window user's microphone
  // on (no muted badge) and quiet; then the tone plays and lights that tile in the browser.
  await openBrowserDashboard(guest.page, 'Window Voice');
  await guest.page.getByTestId('voice-card-lobby').getByRole('button', { name: 'Join' }).click();
  await expect(guest.page.getByTestId('voice-room')).toBeVisible(SLOW);
  await expect(tile(guest.page, ownerName)).toBeVisible(SLOW);
  await expect(guest.page.getByTestId('voice-count')).toHaveText('2', SLOW);
  await win.session.waitFor<boolean>(`return !!document.querySelector('${tileIn(guest.username)}')`, 40_000);
  await expect(tile(guest.page, ownerName).locator('.vc-tile-muted')).toHaveCount(0, SLOW);
  await expect(tile(guest.page, ownerName)).not.toHaveClass(/speaking/);
  await pulse.setDefaultSource(TONE_SOURCE);
  await expect(tile(guest.page, ownerName)).toHaveClass(/speaking/, SLOW);

  // 3. The browser's voice reaches the window: the engine receives its audio (packets keep coming)
  // and the window lights the browser user's tile.
  const guestStats = async () => (await engineStats(win)).participants.find((p) => p.identity === guestUser.id);
  const firstCount = await eventually(async () => {
    const seen = await guestStats();
    return seen?.receivingAudio && seen.packetsReceived > 0 ? seen.packetsReceived : 0;
  }, 40_000);
  await eventually(async () => ((await guestStats())?.packetsReceived ?? 0) > firstCount, 20_000);
  await win.session.waitFor<boolean>(
    `const t = document.querySelector('${tileIn(guest.username)}'); return !!t && t.classList.contains('speaking')`,
    40_000,
  );
  expect((await engineStats(win)).packetsSent).toBeGreaterThan(0);

  // The window's mute button: the browser shows the muted badge and the tile goes dark, and stays
  // dark while the tone keeps playing into the closed microphone.
  const muteButton = '[data-testid=voice-room] .vc-controls button[aria-pressed]';
  expect(await win.session.execute<string>(`return document.querySelector('${muteButton}').getAttribute('aria-pressed')`)).toBe('false');
  await press(win, muteButton);
  await win.session.waitFor<boolean>(`return document.querySelector('${muteButton}').getAttribute('aria-pressed') === 'true'`);
  await expect(tile(guest.page, ownerName).locator('.vc-tile-muted')).toBeVisible(SLOW);
  await expect(tile(guest.page, ownerName)).not.toHaveClass(/speaking/, SLOW);
  for (let look = 0; look < 6; look += 1) {
    await guest.page.waitForTimeout(500);
    await expect(tile(guest.page, ownerName)).not.toHaveClass(/speaking/);
  }

  // 4. The window leaves: its user is gone from the browser's room and voice pill, from the
  // service's list of the channel and from the window's own card, and the engine has no room left.
  expect(await inLobby()).toContain(owner.user.id);
  await press(win, '[data-testid=voice-room] .vc-controls button.vc-leave');
  await expect(tile(guest.page, ownerName)).toHaveCount(0, SLOW);
  await expect(guest.page.getByTestId('voice-count')).toHaveText('1', SLOW);
  await guest.page.getByTestId('voice-pill').hover();
  await expect(guest.page.getByTestId('voice-pill-popup').locator('li .vc-pill-popup-name')).toHaveText(
    [guest.username],
    SLOW,
  );
  await guest.page.mouse.move(0, 0);
  await eventually(async () => {
    const ids = await inLobby();
    return ids.length === 1 && ids[0] === guestUser.id;
  }, 40_000);
  // Back on the window's dashboard, its card lists the browser user alone.
  await win.session.waitFor<boolean>('return !!document.querySelector("[data-testid=voice-prejoin]")', 20_000);
  await press(win, '[data-testid=voice-prejoin] .vc-back');
  await win.session.waitFor<boolean>(
    `const names = [...document.querySelectorAll('[data-testid=voice-card-lobby] .vc-card-name')].map((e) => e.textContent);
     return names.length === 1 && names[0] === ${JSON.stringify(guest.username)}`,
    40_000,
  );
  await eventually(async () => (await engineStats(win)).participants.length === 0, 20_000);
});
