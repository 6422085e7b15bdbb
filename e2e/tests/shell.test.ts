import { expect, test, type Page } from '@playwright/test';
import { startService, type ServiceProcess } from '../support/service.js';

let service: ServiceProcess;

// A Turkish system: the interface starts in Turkish, so the quoted Turkish labels are what shows.
test.use({ locale: 'tr-TR' });

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

type StoreHandle = { getState(): Record<string, (...args: unknown[]) => unknown>; setState(s: object): void };

/** Opens the page with the store handles that end-to-end runs ask for, and waits out the splash. */
async function openWithStores(page: Page, path = '/login'): Promise<void> {
  await page.addInitScript(() => {
    (window as unknown as { __KAVRIM_E2E__: boolean }).__KAVRIM_E2E__ = true;
  });
  await page.goto(`${service.url}${path}`);
  await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
}

interface Session {
  accessToken: string;
  refreshToken: string;
}

let accounts = 0;

/** Registers a fresh account through the service's real code-verified sign-up. */
async function registerAccount(page: Page): Promise<Session> {
  accounts += 1;
  const email = `shell${accounts}-${Date.now()}@example.com`;
  const api = `${service.url}/api/v1`;
  const post = async (path: string, data: object) => {
    const res = await page.request.post(`${api}${path}`, { data });
    expect(res.ok(), `${path}: ${await res.text()}`).toBe(true);
    return res.json();
  };
  await post('/auth/otp/send', { email, type: 'register' });
  const outbox = await (await page.request.get(`${api}/dev/outbox?email=${encodeURIComponent(email)}`)).json();
  const code = (outbox as { code: string }[]).at(-1)!.code;
  const { verificationToken } = await post('/auth/otp/verify', { email, code, type: 'register' });
  const answer = await post('/auth/register', {
    email,
    password: 'Correct-horse-42',
    username: `shell_${accounts}_${Date.now() % 100000}`,
    kvkkConsent: true,
    dataProcessingConsent: true,
    verificationToken,
  });
  return answer.tokens as Session;
}

/** Opens the page signed in: the stored tokens are restored at start like after any earlier sign-in. */
async function openSignedIn(page: Page, path = '/'): Promise<void> {
  const tokens = await registerAccount(page);
  await page.addInitScript((t) => {
    if (!sessionStorage.getItem('shell-e2e-seeded')) {
      localStorage.setItem('kavrim_token', t.accessToken);
      localStorage.setItem('kavrim_refresh_token', t.refreshToken);
      sessionStorage.setItem('shell-e2e-seeded', '1');
    }
  }, tokens);
  await openWithStores(page, path);
  await expect(page.getByTestId('main-layout')).toBeVisible();
}

async function callStore(page: Page, store: string, action: string, ...args: unknown[]): Promise<void> {
  await page.evaluate(
    ([s, a, rest]) => {
      const stores = (window as unknown as { __KAVRIM_STORES__: Record<string, StoreHandle> }).__KAVRIM_STORES__;
      void stores[s as string]!.getState()[a as string]!(...(rest as unknown[]));
    },
    [store, action, args] as const,
  );
}

const rootVar = (page: Page, name: string) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

test('the splash runs its stages and ends on /login for a signed-out user', async ({ page }) => {
  const service_ = await page.request.get(`${service.url}/api/v1/health`);
  expect(service_.ok()).toBe(true);

  await page.goto(`${service.url}/`);
  const splash = page.getByTestId('splash');
  await expect(splash).toBeVisible();
  await expect(splash.getByText('KAVRIM', { exact: true })).toBeVisible();
  await expect(page.getByTestId('splash-status')).toHaveText('Güncellemeler kontrol ediliyor...');
  await expect(page.getByTestId('splash-status')).toHaveText('Başlatılıyor...');
  await expect(splash).toHaveAttribute('data-stage', 'launching');
  await expect(splash).toHaveCount(0, { timeout: 10_000 });
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByTestId('main-layout')).toHaveCount(0);
});

test('switching theme and accent changes the computed colours at once and survives a reload', async ({ page }) => {
  await openWithStores(page);
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(10, 10, 15)');

  await callStore(page, 'settings', 'setTheme', 'midnight');
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(13, 17, 23)');
  await expect(page.locator('body')).toHaveCSS('color', 'rgb(230, 237, 243)');

  await callStore(page, 'settings', 'setAccentColor', 'green');
  await callStore(page, 'dialog', 'showConfirm', 'Onay', 'Silinsin mi?');
  await expect(page.getByRole('button', { name: 'Evet' })).toHaveCSS('background-color', 'rgb(34, 197, 94)');
  await page.keyboard.press('Escape');
  await expect(page.getByTestId('dialog-confirm')).toHaveCount(0);

  // A palette overrides the theme; a shop theme overrides both and the accent.
  await callStore(page, 'settings', 'setColorPalette', 'ocean');
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(10, 22, 40)');
  await callStore(page, 'settings', 'applyThemeFromConfig', 'neon-night', { bgPrimary: '#101010', accent: '#ff00aa' });
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(16, 16, 16)');
  expect(await rootVar(page, '--accent-primary')).toBe('#ff00aa');
  expect(await rootVar(page, '--theme-bg-accent')).toBe('#ff00aa0d');
  await callStore(page, 'settings', 'clearActiveTheme');
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(10, 22, 40)');
  expect(await rootVar(page, '--accent-primary')).toBe('#22c55e');

  await page.reload();
  await expect(page.locator('body')).toHaveCSS('background-color', 'rgb(10, 22, 40)');
  expect(await rootVar(page, '--accent-primary')).toBe('#22c55e');
});

test('picking English leaves no Turkish label; Deutsch changes texts at once and falls back to English', async ({
  page,
  context,
}) => {
  await openSignedIn(page);
  await expect(page).toHaveURL(`${service.url}/`);
  await expect(page.getByTestId('nav-rail')).toContainText('SUNUCULAR');
  await callStore(page, 'settings', 'setLanguage', 'en');
  const rail = page.getByTestId('nav-rail');
  await expect(rail).toContainText('SERVERS');
  for (const label of ['River', 'Game', 'Shop']) await expect(rail.getByRole('button', { name: label })).toBeVisible();
  for (const turkish of ['SUNUCULAR', 'Oyun', 'Mağaza']) await expect(rail).not.toContainText(turkish);

  await context.setOffline(true);
  const banner = page.getByTestId('offline-banner');
  await expect(banner).toHaveText('No connection. Check your internet.');
  const createServer = page.getByTestId('rail-create-server');
  await expect(createServer).toHaveAttribute('title', 'Create Server');
  await expect(page.getByTestId('rail-home')).toHaveAttribute('title', 'Home');

  await callStore(page, 'settings', 'setLanguage', 'de');
  await expect(banner).toHaveText('Keine Verbindung. Prüfe deine Internetverbindung.');
  await expect(page.getByTestId('rail-home')).toHaveAttribute('title', 'Startseite');
  // German has no text for this key: English shows.
  await expect(createServer).toHaveAttribute('title', 'Create Server');

  await context.setOffline(false);
  await expect(page.getByTestId('offline-banner')).toHaveCount(0);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('kavrim_settings') ?? '{}'));
  expect(stored).toMatchObject({ language: 'de', _languageChosen: true });
});

test('the main layout: rail pages load lazily, the right panel hides on full-width pages', async ({ page }) => {
  await openSignedIn(page);
  await expect(page.getByTestId('nav-rail')).toBeVisible();
  await expect(page.getByTestId('rail-home')).toHaveAttribute('aria-current', 'page');
  await expect(page.getByTestId('right-panel-active-now')).toHaveAttribute('data-width', '240');

  await page.getByRole('button', { name: 'Mağaza' }).click();
  await expect(page).toHaveURL(/\/shop$/);
  await expect(page.getByTestId('shop-page')).toBeVisible();
  await expect(page.getByTestId('right-panel-active-now')).toHaveCount(0);
  await expect(page.getByTestId('rail-home')).not.toHaveAttribute('aria-current', 'page');

  await page.getByRole('button', { name: 'Oyun' }).click();
  await expect(page.getByTestId('lfg-page')).toBeVisible();
  await expect(page.getByTestId('right-panel-active-now')).toBeVisible();

  // Dragging the panel's handle to the left widens it up to 280 and stores the width.
  const handle = page.getByTestId('panel-resize-handle');
  const box = (await handle.boundingBox())!;
  await page.mouse.move(box.x + 3, box.y + 100);
  await page.mouse.down();
  await page.mouse.move(box.x - 200, box.y + 100, { steps: 5 });
  await page.mouse.up();
  await expect(page.getByTestId('right-panel-active-now')).toHaveAttribute('data-width', '280');
  expect(await page.evaluate(() => localStorage.getItem('kavrim_member_panel_width'))).toBe('280');

  await page.goto(`${service.url}/friends`);
  await expect(page.getByTestId('home-view')).toBeVisible();
  await expect(page.getByTestId('rail-home')).toHaveAttribute('aria-current', 'page');
  await expect(page.getByTestId('right-panel-active-now')).toHaveAttribute('data-width', '280');
});

test('the page-wide rules: no context menu outside text fields, in-page dialogs replace the native ones', async ({
  page,
}) => {
  await openWithStores(page);
  const prevented = await page.evaluate(() => {
    const fire = (el: Element) => !el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    const input = document.createElement('input');
    document.body.append(input);
    return { body: fire(document.body), input: fire(input) };
  });
  expect(prevented).toEqual({ body: true, input: false });

  const answer = page.evaluate(() => window.confirm('Mesaj silinsin mi?') as unknown as Promise<boolean>);
  await expect(page.getByTestId('dialog-confirm')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Onay' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Evet' })).toBeFocused();
  await page.getByRole('button', { name: 'Evet' }).click();
  expect(await answer).toBe(true);

  const typed = page.evaluate(() => window.prompt('Adın?', 'Ada') as unknown as Promise<string | null>);
  await expect(page.getByRole('textbox', { name: 'Giriş' })).toHaveValue('Ada');
  await expect(page.getByRole('textbox', { name: 'Giriş' })).toBeFocused();
  await page.keyboard.press('End');
  await page.keyboard.type('m');
  await page.keyboard.press('Enter');
  expect(await typed).toBe('Adam');
});

test('a restored session skips the sign-in screens, and signing out returns to /login', async ({ page }) => {
  await openSignedIn(page, '/login');
  await expect(page).toHaveURL(`${service.url}/`);
  await callStore(page, 'auth', 'signOut');
  await expect(page).toHaveURL(/\/login$/);
  await expect(page.getByTestId('main-layout')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('kavrim_token'))).toBeNull();
});
