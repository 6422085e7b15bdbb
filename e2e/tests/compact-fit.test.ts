import { expect, test, type Page } from '@playwright/test';
import { startService, type ServiceProcess } from '../support/service.js';
import { freshAccount, outboxCode, registerAccount } from '../support/accounts.js';
import { fitProblems, wholeInView } from '../support/fit.js';

// The compact window the host opens on common screens (host/src/app/window_rules.cpp: width
// 0.3 × screen width within [480, 900], height width / 1.35 within [380, 700] but at most
// 0.45 × screen height), rounded down to whole pixels.
export const COMPACT_WINDOWS = [
  { screen: '1280x800', width: 480, height: 360 },
  { screen: '1366x768', width: 480, height: 345 },
  { screen: '1536x864', width: 480, height: 380 },
  { screen: '1920x1080', width: 576, height: 426 },
  { screen: '2560x1440', width: 768, height: 568 },
  { screen: '3840x2160', width: 900, height: 666 },
];
const LANGUAGES = ['en', 'tr', 'de', 'fr', 'ru', 'az'];
const SHOTS = process.env.KAVRIM_FIT_SHOTS;

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

/** Checks one screen state: nothing scrolls or is cut, and the primary button is fully in view. */
async function expectFits(page: Page, state: string, root = '.auth-screen', primary = '.auth-primary') {
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/${state}.png` });
  // The card scales itself to the window after each change (a message, a web font): let it settle.
  await expect.poll(() => page.evaluate(fitProblems, root), { message: state, timeout: 10_000 }).toEqual([]);
  if (primary) expect(await page.evaluate(wholeInView, primary), `${state}: primary button in view`).toBe(true);
}

async function pasteCode(page: Page, code: string): Promise<void> {
  await page.getByTestId('code-box-0').focus();
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text', text);
    document.activeElement?.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, code);
}

for (const size of COMPACT_WINDOWS) {
  for (const language of LANGUAGES) {
    test(`the first screens fit ${size.width}x${size.height} (${size.screen} screen) in ${language}`, async ({
      page,
    }) => {
      const tag = `${size.screen}-${language}`;
      const known = freshAccount(`fit${language}`);
      await registerAccount(service.url, known);
      const fresh = freshAccount(`fitnew${language}`);

      await page.setViewportSize({ width: size.width, height: size.height });
      await page.addInitScript((lang) => {
        localStorage.setItem('kavrim_settings', JSON.stringify({ language: lang, _languageChosen: true }));
      }, language);
      // The page's clock holds the splash at its "checking" stage while it is measured.
      const start = Date.now();
      await page.clock.install({ time: start });
      await page.clock.pauseAt(start + 2000);
      await page.goto(`${service.url}/login`);
      const splash = page.getByTestId('splash');
      await page.clock.runFor(1600);
      await expect(splash).toHaveAttribute('data-stage', 'checking');
      await expectFits(page, `${tag}-splash`, '[data-testid="splash"]', '');
      await page.clock.resume();
      await expect(splash).toHaveCount(0, { timeout: 15_000 });

      // Sign-in, then with both field messages.
      await expectFits(page, `${tag}-login`);
      await page.locator('.auth-primary').click();
      await expect(page.locator('.auth-field-error')).toHaveCount(2);
      await expectFits(page, `${tag}-login-errors`);
      await page.locator('input[name="email"]').fill(known.email);
      await page.locator('input[name="password"]').fill('Wrong1234');
      await page.locator('.auth-primary').click();
      await expect(page.getByTestId('auth-error')).toBeVisible();
      await expectFits(page, `${tag}-login-refused`);

      // Password reset: e-mail, code, new password.
      await page.locator('a[href="/forgot-password"]').click();
      await expectFits(page, `${tag}-reset-email`);
      await page.locator('.auth-primary').click();
      await expect(page.locator('.auth-field-error')).toHaveCount(1);
      await expectFits(page, `${tag}-reset-email-error`);
      await page.locator('input[name="email"]').fill(known.email);
      await page.locator('.auth-primary').click();
      await expect(page.getByTestId('code-step')).toBeVisible();
      await expectFits(page, `${tag}-reset-code`);
      await page.locator('.auth-primary').click();
      await expect(page.getByTestId('code-error')).toBeVisible();
      await expectFits(page, `${tag}-reset-code-error`);
      await pasteCode(page, await outboxCode(service.url, known.email, 'reset'));
      await page.locator('.auth-primary').click();
      await expect(page.locator('input[name="newPassword"]')).toBeVisible();
      await expectFits(page, `${tag}-reset-password`);
      await page.locator('input[name="newPassword"]').fill('weak');
      await page.locator('input[name="confirmPassword"]').fill('other');
      await page.locator('.auth-primary').click();
      await expect(page.locator('.auth-field-error')).toHaveCount(2);
      await expectFits(page, `${tag}-reset-password-errors`);

      // Registration: e-mail, code, details.
      await page.locator('a[href="/login"]').last().click();
      await page.locator('a[href="/register"]').click();
      await expectFits(page, `${tag}-register-email`);
      await page.locator('.auth-primary').click();
      await expect(page.locator('.auth-field-error')).toHaveCount(1);
      await expectFits(page, `${tag}-register-email-error`);
      await page.locator('input[name="email"]').fill(fresh.email);
      await page.locator('.auth-primary').click();
      await expect(page.getByTestId('code-step')).toBeVisible();
      await expectFits(page, `${tag}-register-code`);
      await page.locator('.auth-primary').click();
      await expect(page.getByTestId('code-error')).toBeVisible();
      await expectFits(page, `${tag}-register-code-error`);
      await pasteCode(page, await outboxCode(service.url, fresh.email, 'register'));
      await page.locator('.auth-primary').click();
      await expect(page.locator('input[name="username"]')).toBeVisible();
      await expectFits(page, `${tag}-register-details`);
      await page.locator('input[name="username"]').fill('x');
      await page.locator('input[name="password"]').fill('weak');
      await page.locator('input[name="termsConsent"]').check();
      await page.locator('input[name="dataProcessingConsent"]').check();
      await page.locator('.auth-primary').click();
      await expect(page.locator('.auth-field-error')).toHaveCount(2);
      await expectFits(page, `${tag}-register-details-errors`);
    });
  }
}
