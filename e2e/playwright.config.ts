import { defineConfig } from '@playwright/test';
import { chromiumArgs, chromiumPath } from './support/chromium.js';

export default defineConfig({
  testDir: '.',
  testMatch: '**/*.test.ts',
  timeout: 60_000,
  fullyParallel: false,
  workers: process.env.CI ? 2 : undefined,
  // One more try on CI's loaded 2-core machine; a test that needs it is reported as flaky.
  retries: process.env.CI ? 1 : 0,
  reporter: process.env.CI ? 'line' : 'list',
  projects: [
    {
      name: 'browser',
      testDir: './tests',
      use: {
        browserName: 'chromium',
        launchOptions: {
          executablePath: chromiumPath,
          args: chromiumArgs,
        },
      },
    },
    // The real desktop host under Xvfb, driven through WebKitWebDriver.
    { name: 'host', testDir: './host', workers: 1 },
  ],
});
