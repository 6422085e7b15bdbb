import { expect, test } from '@playwright/test';
import { hostBinary } from '../support/paths.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { startWebKitDriver, WebDriverSession, type Driver } from '../support/webdriver.js';

let service: ServiceProcess;
let driver: Driver;

test.beforeAll(async () => {
  service = await startService();
  driver = await startWebKitDriver({ KAVRIM_API_URL: service.url });
});
test.afterAll(async () => {
  await driver?.stop();
  await service?.stop();
});

test('the host window shows the embedded page, which reaches the service', async () => {
  const session = await WebDriverSession.create(driver.url, {
    'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation'] },
  });
  try {
    const title = await session.waitFor<string>('return document.title');
    expect(title).toBe('Kavrim');
    expect(await session.execute<string>('return location.origin')).toBe('kavrim-app://localhost');
    const state = await session.waitFor<string>(
      `const s = document.querySelector('[data-testid=app]')?.dataset.service;
       return s && s !== 'checking' ? s : null;`,
    );
    expect(state).toBe('ok');
  } finally {
    await session.delete().catch(() => undefined);
  }
});
