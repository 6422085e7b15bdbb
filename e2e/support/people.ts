import type { Browser, BrowserContext, Page } from '@playwright/test';
import { freshAccount, registerAccount } from './accounts.js';

/** One person of a multi-user test: a fresh account in a browser context of its own. */
export interface Person {
  context: BrowserContext;
  page: Page;
  username: string;
  token: string;
}

/**
 * Registers a fresh account and opens a context holding its tokens (put in storage once per tab,
 * so that a sign-out in the test stays signed out after a reload). The page is not loaded yet.
 */
export async function newPerson(browser: Browser, serviceUrl: string, prefix: string): Promise<Person> {
  const account = freshAccount(prefix);
  const { tokens } = await registerAccount(serviceUrl, account);
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1400, height: 900 } });
  await context.addInitScript((t) => {
    (window as unknown as { __KAVRIM_E2E__: boolean }).__KAVRIM_E2E__ = true;
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('kavrim_token', t.accessToken);
      localStorage.setItem('kavrim_refresh_token', t.refreshToken);
      sessionStorage.setItem('seeded', '1');
    }
  }, tokens);
  const page = await context.newPage();
  return { context, page, username: account.username, token: tokens.accessToken };
}
