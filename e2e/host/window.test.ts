import { expect, test } from '@playwright/test';
import type { ChildProcess } from 'node:child_process';
import { startService, type ServiceProcess } from '../support/service.js';
import {
  eventually,
  startHost,
  startWindowManager,
  windowGeometry,
  windowHints,
  type HostRun,
} from './host-harness.js';

// Screen: 1280 x 800 (scripts/test-host.sh).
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
test.beforeEach(async () => {
  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.settle();
});
test.afterEach(async () => {
  await host?.stop();
});

test('opens undecorated at the compact size, centred and not resizable', async () => {
  const geometry = await windowGeometry();
  expect(geometry).toMatchObject({ width: 480, height: 360, x: 400, y: 220, viewable: true });
  const hints = await windowHints();
  expect(hints).toContain('program specified minimum size: 480 by 360');
  expect(hints).toContain('program specified maximum size: 480 by 360');
  // Motif hints: flags 0x2 (decorations given), decorations 0.
  expect(hints).toMatch(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0/);
  expect(await host.invoke('window.inner_size')).toEqual({ ok: true, value: { width: 480, height: 360 } });
});

test('window modes: medium is 960 x 600, full maximizes, unknown modes change nothing', async () => {
  expect(await host.invoke('set_window_mode', { mode: 'medium' })).toEqual({ ok: true, value: null });
  await eventually(async () => {
    const g = await windowGeometry();
    return g.width === 960 && g.height === 600;
  });
  expect(await windowGeometry()).toMatchObject({ x: 160, y: 100 });
  expect(await windowHints()).toContain('program specified minimum size: 960 by 600');

  for (const mode of ['MEDIUM', '', 'Full', 'compact']) {
    expect(await host.invoke('set_window_mode', { mode })).toEqual({ ok: true, value: null });
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  expect(await windowGeometry()).toMatchObject({ width: 960, height: 600 });
  expect(await host.invoke('window.is_maximized')).toEqual({ ok: true, value: false });

  expect(await host.invoke('set_window_mode', { mode: 'full' })).toEqual({ ok: true, value: null });
  await eventually(async () => (await host.invoke('window.is_maximized')).ok === true &&
    ((await host.invoke('window.is_maximized')) as { value: boolean }).value);
  await eventually(async () => {
    const g = await windowGeometry();
    return g.width === 1280 && g.height === 800;
  });

  expect(await host.invoke('set_window_mode', { mode: 'medium' })).toEqual({ ok: true, value: null });
  await eventually(async () => (await windowGeometry()).width === 960);
  expect(await host.invoke('window.is_maximized')).toEqual({ ok: true, value: false });
});

test('a close request hides the window and the program keeps running', async () => {
  expect(await host.invoke('window.close')).toEqual({ ok: true, value: null });
  await eventually(async () => !(await windowGeometry()).viewable);
  expect(await host.instanceRunning()).toBe(true);
  expect(await host.invoke('window.is_visible')).toEqual({ ok: true, value: false });
  // The page lives on while hidden; a second launch brings the window back at its size.
  const again = await host.launchAgain([]);
  expect(again.code).toBe(0);
  await eventually(async () => (await windowGeometry()).viewable);
  expect(await windowGeometry()).toMatchObject({ width: 480, height: 360 });
});

test('after set_updating true a close request ends the program', async () => {
  expect(await host.invoke('set_updating', { updating: true })).toEqual({ ok: true, value: null });
  // The page goes away with the window, so the answer to this call may not arrive.
  void host.invoke('window.close').catch(() => undefined);
  await eventually(async () => !(await host.instanceRunning()), 15_000);
});

test('a second launch with a deep link reaches the page and starts no second program', async () => {
  await host.session.execute(`
    window.__deepLinks = [];
    window.__KAVRIM_HOST__.listen('deep-link-received', (url) => window.__deepLinks.push(url));`);
  const second = await host.launchAgain(['--flag', 'kavrim:/nope', 'kavrim://invite/abc123', 'kavrim://invite/zzz']);
  expect(second.code).toBe(0);
  const links = await eventually(() =>
    host.session.execute<string[] | null>('return window.__deepLinks.length ? window.__deepLinks : null'),
  );
  expect(links).toEqual(['kavrim://invite/abc123']);
  expect(await host.instanceRunning()).toBe(true);
  expect(await host.invoke('greet', { name: 'still here' })).toEqual({
    ok: true,
    value: 'Hello, still here! Welcome to Kavrim.',
  });
});

test('process.exit ends the program cleanly, with no GTK criticals on the way', async () => {
  await host.invoke('set_window_mode', { mode: 'medium' });
  await host.invoke('window.close');
  void host.invoke('process.exit', { code: 0 }).catch(() => undefined);
  await eventually(async () => !(await host.instanceRunning()), 15_000);
  expect(host.output()).not.toMatch(/Gtk-CRITICAL|GLib-CRITICAL|GLib-GObject-CRITICAL|kavrim: .*failed/);
});

test('process.relaunch starts the program anew as the running instance', async () => {
  const before = await host.instanceOwner();
  void host.invoke('process.relaunch').catch(() => undefined);
  const after = await eventually<{ connection: string; pid: number } | null>(async () => {
    const owner = await host.instanceOwner();
    return owner.connection && owner.connection !== before.connection ? owner : null;
  }, 20_000);
  try {
    await eventually(async () => (await windowGeometry()).viewable);
    expect(await windowGeometry()).toMatchObject({ width: 480, height: 360 });
  } finally {
    // The new program runs outside the driver's session: end it ourselves.
    if (after) process.kill(after.pid, 'SIGTERM');
    await eventually(async () => !(await host.instanceRunning()), 15_000);
  }
});
