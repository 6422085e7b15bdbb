import { expect, test, type Page } from '@playwright/test';
import { startService, type ServiceProcess } from '../support/service.js';
import { freshAccount, outboxCode, registerAccount } from '../support/accounts.js';

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

async function open(page: Page, path: string): Promise<void> {
  await page.addInitScript(() => {
    (window as unknown as { __KAVRIM_E2E__: boolean }).__KAVRIM_E2E__ = true;
  });
  await page.goto(`${service.url}${path}`);
  await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
}

async function signOut(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const stores = (window as unknown as { __KAVRIM_STORES__: { auth: { getState(): { signOut(): Promise<void> } } } })
      .__KAVRIM_STORES__;
    await stores.auth.getState().signOut();
  });
  await expect(page).toHaveURL(`${service.url}/login`);
}

test('Google in a browser pop-up: a new identity registers, then signs in directly', async ({ page }) => {
  // Two sign-ins with the splash each time: longer than one screen's worth.
  test.setTimeout(200_000);
  const account = freshAccount('e2e_google');
  await open(page, '/login');

  const [popup] = await Promise.all([page.waitForEvent('popup'), page.getByTestId('oauth-google').click()]);
  await expect(popup.getByText('no Google sign-in configured')).toBeVisible();
  await popup.locator('input[name="email"]').fill(account.email);
  await popup.locator('input[name="name"]').fill('Pop Up');
  await popup.getByRole('button', { name: 'Continue' }).click();
  // The stand-in vouches only for an address proven with a code sent there.
  await popup.locator('input[name="code"]').fill(await outboxCode(service.url, account.email, 'oauth'));
  const closed = popup.waitForEvent('close');
  await popup.getByRole('button', { name: 'Verify' }).click();
  await closed;

  // The provider vouched for the address: registration opens on the details step.
  await expect(page).toHaveURL(`${service.url}/register`);
  await expect(page.getByLabel('Email')).toHaveValue(account.email);
  expect(await page.evaluate(() => sessionStorage.getItem('kavrim_oauth_profile_token'))).toBeNull();
  await page.getByLabel('Username').fill(account.username);
  await page.getByLabel('Password').fill(account.password);
  await page.locator('input[name="termsConsent"]').check();
  await page.locator('input[name="dataProcessingConsent"]').check();
  await page.getByRole('button', { name: 'Register' }).click();
  await expect(page.getByTestId('main-layout')).toBeVisible();

  await signOut(page);
  // A new code for the same address waits out the 60 s resend cooldown.
  await page.waitForTimeout(61_000);
  const [again] = await Promise.all([page.waitForEvent('popup'), page.getByTestId('oauth-google').click()]);
  // The chooser lists nobody: the address is named and proven again.
  await expect(again.getByText('Continue as')).toHaveCount(0);
  await again.locator('input[name="email"]').fill(account.email);
  await again.getByRole('button', { name: 'Continue' }).click();
  await again.locator('input[name="code"]').fill(await outboxCode(service.url, account.email, 'oauth'));
  await again.getByRole('button', { name: 'Verify' }).click();
  await expect(page.getByTestId('main-layout')).toBeVisible({ timeout: 20_000 });
  await expect(page).toHaveURL(`${service.url}/`);
});

test('Steam without an address leads to the e-mail step with the OAuth flow running', async ({ page }) => {
  await open(page, '/register');
  const owner = freshAccount('e2e_steam');
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.getByTestId('oauth-steam').click()]);
  await popup.locator('input[name="email"]').fill(owner.email);
  await popup.locator('input[name="name"]').fill('Steamer');
  await popup.getByRole('button', { name: 'Continue' }).click();
  await popup.locator('input[name="code"]').fill(await outboxCode(service.url, owner.email, 'oauth'));
  const closed = popup.waitForEvent('close');
  await popup.getByRole('button', { name: 'Verify' }).click();
  await closed;
  await expect(page).toHaveURL(`${service.url}/register`);
  await expect(page.getByRole('button', { name: 'Send Code' })).toBeVisible();
  // The step says why an address is asked for.
  await expect(page.getByTestId('oauth-email-hint')).toHaveText(/^Steam does not share your email address\./);
  // Inside the OAuth flow the provider buttons are gone.
  await expect(page.getByTestId('oauth-steam')).toHaveCount(0);
});

test('the web callback page signs in from its fragment and erases it', async ({ page }) => {
  const account = freshAccount('e2e_cb');
  const answer = await registerAccount(service.url, account);
  const fragment = new URLSearchParams({
    access_token: answer.tokens.accessToken,
    refresh_token: answer.tokens.refreshToken,
  });
  await open(page, `/auth/oauth-callback#${fragment}`);
  await expect(page.getByTestId('main-layout')).toBeVisible();
  await expect(page).toHaveURL(`${service.url}/`);
  expect(await page.evaluate(() => localStorage.getItem('kavrim_token'))).toBe(answer.tokens.accessToken);
});

test('a callback without a usable result goes to the sign-in screen', async ({ page }) => {
  await open(page, '/auth/oauth-callback#access_token=only');
  await expect(page).toHaveURL(`${service.url}/login`);
});
