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

type AuthHandle = { getState(): Record<string, unknown> & { signOut(): Promise<void>; refreshMe(): Promise<void> } };

async function open(page: Page, path: string): Promise<void> {
  await page.addInitScript(() => {
    (window as unknown as { __KAVRIM_E2E__: boolean }).__KAVRIM_E2E__ = true;
  });
  await page.goto(`${service.url}${path}`);
  await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
}

async function signIn(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Login' }).click();
}

async function pasteCode(page: Page, code: string): Promise<void> {
  await page.getByTestId('code-box-0').focus();
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text', text);
    document.activeElement?.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, code);
}

test('register with the emailed code, sign out, and sign in again', async ({ page }) => {
  const account = freshAccount('e2e_reg');
  await open(page, '/register');
  await page.getByLabel('Email').fill(account.email);
  await page.getByRole('button', { name: 'Send Code' }).click();
  await expect(page.getByText(`We sent a 6-digit code to ${account.email}`)).toBeVisible();
  await expect(page.getByTestId('resend')).toHaveText(/Resend in \d+s/);
  await expect(page.getByTestId('resend')).toBeDisabled();

  const code = await outboxCode(service.url, account.email, 'register');
  // A code pasted with other characters around it fills the six boxes in order.
  await pasteCode(page, `code: ${code.slice(0, 3)}-${code.slice(3)}!`);
  for (let i = 0; i < 6; i += 1) await expect(page.getByTestId(`code-box-${i}`)).toHaveValue(code[i]!);
  await page.getByRole('button', { name: 'Verify' }).click();

  await expect(page.getByLabel('Email')).toHaveValue(account.email);
  await page.getByLabel('Username').fill(account.username);
  await page.getByLabel('Password').fill('weak');
  const register = page.getByRole('button', { name: 'Register' });
  await expect(register).toBeDisabled();
  await page.locator('input[name="termsConsent"]').check();
  await expect(register).toBeDisabled();
  await page.locator('input[name="dataProcessingConsent"]').check();
  await register.click();
  await expect(page.getByText('Min 8 chars, 1 uppercase, 1 lowercase, 1 number')).toBeVisible();
  await page.getByLabel('Password').fill(account.password);
  await register.click();

  await expect(page.getByTestId('main-layout')).toBeVisible();
  await expect(page).toHaveURL(`${service.url}/`);
  const stored = await page.evaluate(() => localStorage.getItem('kavrim_token'));
  expect(stored).toBeTruthy();

  await page.evaluate(async () => {
    const stores = (window as unknown as { __KAVRIM_STORES__: { auth: AuthHandle } }).__KAVRIM_STORES__;
    await stores.auth.getState().signOut();
  });
  await expect(page).toHaveURL(`${service.url}/login`);
  expect(await page.evaluate(() => localStorage.getItem('kavrim_token'))).toBeNull();
  const me = await fetch(`${service.url}/api/v1/auth/me`, { headers: { authorization: `Bearer ${stored}` } });
  expect(me.status).toBe(401);

  await signIn(page, account.email, account.password);
  await expect(page.getByTestId('main-layout')).toBeVisible();
  await page.reload();
  await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
  await expect(page.getByTestId('main-layout')).toBeVisible();
});

test('a wrong password shows the service message; field rules stop bad input first', async ({ page }) => {
  const account = freshAccount('e2e_wrong');
  await registerAccount(service.url, account);
  await open(page, '/login');
  await signIn(page, 'not-an-address', '');
  await expect(page.getByText('Invalid email address')).toBeVisible();
  await expect(page.getByText('Password is required')).toBeVisible();

  await signIn(page, account.email, 'Wrong1234');
  await expect(page.getByTestId('auth-error')).toHaveText('Invalid email or password');
  await expect(page).toHaveURL(`${service.url}/login`);
});

test('reset a password with an emailed code, then sign in with it', async ({ page }) => {
  const account = freshAccount('e2e_reset');
  await registerAccount(service.url, account);
  await open(page, '/login');
  await page.getByRole('link', { name: 'Forgot password?' }).click();
  await expect(page).toHaveURL(`${service.url}/forgot-password`);
  await page.getByLabel('Email').fill(account.email);
  await page.getByRole('button', { name: 'Send Code' }).click();
  const code = await outboxCode(service.url, account.email, 'reset');
  await page.getByTestId('code-box-0').focus();
  // Typed digit by digit: each moves to the next box.
  await page.keyboard.type(code);
  await page.getByRole('button', { name: 'Verify' }).click();

  await page.getByLabel('New password').fill('Changed123');
  await page.getByLabel('Confirm password').fill('Changed124');
  await page.getByRole('button', { name: 'Reset Password' }).click();
  await expect(page.getByText('Passwords do not match')).toBeVisible();
  await page.getByLabel('Confirm password').fill('Changed123');
  await page.getByRole('button', { name: 'Reset Password' }).click();
  await expect(page.getByTestId('reset-success')).toBeVisible();
  await page.getByTestId('reset-success').getByRole('link', { name: 'Back to Login' }).click();

  await signIn(page, account.email, account.password);
  await expect(page.getByTestId('auth-error')).toHaveText('Invalid email or password');
  await signIn(page, account.email, 'Changed123');
  await expect(page.getByTestId('main-layout')).toBeVisible();
});

test('asking again within the cooldown returns to the code step, and the first code still works', async ({ page }) => {
  const account = freshAccount('e2e_again');
  await open(page, '/register');
  // In a browser the corner close button could not close the tab, so it is not there.
  await expect(page.getByRole('button', { name: 'Close' })).toHaveCount(0);
  await page.getByLabel('Email').fill(account.email);
  await page.getByRole('button', { name: 'Send Code' }).click();
  await expect(page.getByTestId('code-step')).toBeVisible();
  await page.getByRole('button', { name: 'Back' }).click();
  await page.getByRole('button', { name: 'Send Code' }).click();

  await expect(page.getByTestId('code-step')).toBeVisible();
  await expect(page.getByTestId('auth-error')).toHaveCount(0);
  await expect(page.getByText('OTP_COOLDOWN')).toHaveCount(0);
  await expect(page.getByTestId('resend')).toHaveText(/Resend in \d+s/);
  await expect(page.getByTestId('resend')).toBeDisabled();

  // A partial code is refused under the boxes; pasting the full code clears the message.
  const code = await outboxCode(service.url, account.email, 'register');
  await page.getByTestId('code-box-0').focus();
  await page.keyboard.type(code.slice(0, 3));
  await page.getByRole('button', { name: 'Verify' }).click();
  await expect(page.getByTestId('code-error')).toHaveText('Enter 6-digit code');
  await pasteCode(page, code);
  await expect(page.getByTestId('code-error')).toHaveCount(0);
  await page.getByRole('button', { name: 'Verify' }).click();
  await expect(page.getByLabel('Username')).toBeVisible();
});

test('a second reset request within the cooldown shows the code step, not a code name', async ({ page }) => {
  const account = freshAccount('e2e_reset_again');
  await registerAccount(service.url, account);
  await open(page, '/forgot-password');
  await page.getByLabel('Email').fill(account.email);
  await page.getByRole('button', { name: 'Send Code' }).click();
  await page.getByRole('button', { name: 'Back' }).click();
  await page.getByRole('button', { name: 'Send Code' }).click();
  await expect(page.getByTestId('code-step')).toBeVisible();
  await expect(page.getByText('OTP_COOLDOWN')).toHaveCount(0);
  await expect(page.getByTestId('resend')).toBeDisabled();
  const code = await outboxCode(service.url, account.email, 'reset');
  await pasteCode(page, code);
  await page.getByRole('button', { name: 'Verify' }).click();
  await expect(page.getByLabel('New password')).toBeVisible();
});

test('a reset for an unknown address still shows the code step', async ({ page }) => {
  await open(page, '/forgot-password');
  await page.getByLabel('Email').fill('nobody-here@example.test');
  await page.getByRole('button', { name: 'Send Code' }).click();
  await expect(page.getByTestId('code-step')).toBeVisible();
});

test.describe('with a two-second access token', () => {
  let shortLived: ServiceProcess;
  test.beforeAll(async () => {
    shortLived = await startService({ KAVRIM_ACCESS_TOKEN_TTL: '2' });
  });
  test.afterAll(async () => {
    await shortLived.stop();
  });

  test('the user keeps working across expiries without noticing', async ({ page }) => {
    const account = freshAccount('e2e_ttl');
    await registerAccount(shortLived.url, account);
    await page.addInitScript(() => {
      (window as unknown as { __KAVRIM_E2E__: boolean }).__KAVRIM_E2E__ = true;
    });
    await page.goto(`${shortLived.url}/login`);
    await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
    await signIn(page, account.email, account.password);
    await expect(page.getByTestId('main-layout')).toBeVisible();

    const tokens = new Set<string>();
    for (let round = 0; round < 3; round += 1) {
      await page.waitForTimeout(2500);
      // Several calls at once after the token expired: one shared refresh, all succeed.
      const state = await page.evaluate(async () => {
        const stores = (window as unknown as { __KAVRIM_STORES__: { auth: AuthHandle } }).__KAVRIM_STORES__;
        const auth = stores.auth.getState();
        await Promise.all([auth.refreshMe(), auth.refreshMe(), auth.refreshMe()]);
        const after = stores.auth.getState();
        return {
          signedIn: after.isAuthenticated,
          token: after.token as string,
          hasPassword: (after.user as { hasPassword?: boolean }).hasPassword,
        };
      });
      expect(state.signedIn).toBe(true);
      expect(state.hasPassword).toBe(true);
      tokens.add(state.token);
    }
    expect(tokens.size).toBe(3);
    await page.waitForTimeout(2500);
    await page.reload();
    await expect(page.getByTestId('splash')).toHaveCount(0, { timeout: 15_000 });
    await expect(page.getByTestId('main-layout')).toBeVisible();
    await expect(page).toHaveURL(`${shortLived.url}/`);
  });
});
