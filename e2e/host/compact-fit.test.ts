import { expect, test } from '@playwright/test';
import type { ChildProcess } from 'node:child_process';
import { startService, type ServiceProcess } from '../support/service.js';
import { fitProblems, wholeInView } from '../support/fit.js';
import { startHost, startWindowManager, type HostRun } from './host-harness.js';

// Screen: 1280 x 800 (scripts/test-host.sh), so the window opens at its compact 480 x 360.
let service: ServiceProcess;
let windowManager: ChildProcess;
let host: HostRun;

test.beforeAll(async () => {
  windowManager = startWindowManager();
  service = await startService();
});
test.afterAll(async () => {
  await service?.stop();
  windowManager?.kill();
});
test.afterEach(async () => {
  await host?.stop();
});

const problems = (selector: string) =>
  host.session.execute<string[]>(`return (${fitProblems})(arguments[0])`, [selector]);
const inView = (selector: string) => host.session.execute<boolean>(`return (${wholeInView})(arguments[0])`, [selector]);

test('the splash and the sign-in screen fit the compact window, also with the field messages shown', async () => {
  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.session.waitFor<boolean>('return !!document.querySelector(\'[data-testid="splash"]\')');
  expect(await host.session.execute('return [innerWidth, innerHeight]')).toEqual([480, 360]);
  expect(await problems('[data-testid="splash"]')).toEqual([]);

  await host.session.waitFor<boolean>(
    'return !document.querySelector(\'[data-testid="splash"]\') && !!document.querySelector(\'[data-testid="LoginPage"]\')',
    20_000,
  );
  expect(await problems('.auth-screen')).toEqual([]);
  expect(await inView('.auth-primary')).toBe(true);
  // Inside the window the corner button can hide it, so it is there.
  expect(await inView('.auth-close')).toBe(true);

  await host.session.click('.auth-primary');
  await host.session.waitFor<boolean>("return document.querySelectorAll('.auth-field-error').length === 2");
  expect(await problems('.auth-screen')).toEqual([]);
  expect(await inView('.auth-primary')).toBe(true);
});
