import { expect, test } from '@playwright/test';
import { startService, type ServiceProcess } from '../support/service.js';
import { startHost, type HostRun } from './host-harness.js';

let service: ServiceProcess;
let host: HostRun;

test.beforeAll(async () => {
  service = await startService();
  host = await startHost({ KAVRIM_API_URL: service.url });
  // The front end may move to its first screen with a full page load; script calls wait for that.
  await host.settle();
});
test.afterAll(async () => {
  await host?.stop();
  await service?.stop();
});

test('the host window shows the embedded page, which reaches the service', async () => {
  const title = await host.session.waitFor<string>('return document.title');
  expect(title).toBe('Kavrim');
  expect(await host.session.execute<string>('return location.origin')).toBe('kavrim-app://localhost');
  expect(await host.session.execute<string>('return navigator.userAgent')).toBe('Kavrim/0.8.2');
  expect(await host.session.execute<string>('return window.__KAVRIM_CONFIG__.apiUrl')).toBe(service.url);
  const health = await host.session.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    fetch(window.__KAVRIM_CONFIG__.apiUrl + '/api/v1/health').then((r) => r.json()).then((b) => done(b.status), (e) => done(String(e)));`);
  expect(health).toBe('ok');
});
