import { expect, test } from '@playwright/test';
import { startService, type ServiceProcess } from '../support/service.js';

let service: ServiceProcess;

test.beforeAll(async () => {
  service = await startService();
});
test.afterAll(async () => {
  await service.stop();
});

test('the page loads from the service and reaches it', async ({ page }) => {
  await page.goto(`${service.url}/login`);
  await expect(page).toHaveTitle('Kavrim');
  await expect(page.getByTestId('app')).toHaveAttribute('data-service', 'ok');
});
