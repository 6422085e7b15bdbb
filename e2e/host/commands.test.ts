import { expect, test } from '@playwright/test';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startService, type ServiceProcess } from '../support/service.js';
import { startHost, type HostRun } from './host-harness.js';

let service: ServiceProcess;
let host: HostRun;

test.beforeAll(async () => {
  service = await startService();
  host = await startHost({ KAVRIM_API_URL: service.url });
  await host.settle();
});
test.afterAll(async () => {
  await host?.stop();
  await service?.stop();
});

test('detect_running_games finds a process named javaw', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-game-'));
  const javaw = path.join(folder, 'javaw');
  fs.copyFileSync('/bin/sleep', javaw);
  fs.chmodSync(javaw, 0o755);
  const game = spawn(javaw, ['60'], { stdio: 'ignore' });
  try {
    expect(await host.invoke('detect_running_games')).toEqual({
      ok: true,
      value: { process_name: 'javaw', game_name: 'Minecraft' },
    });
  } finally {
    game.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('set_autostart writes and removes the login entry', async () => {
  const entry = path.join(host.configHome, 'autostart', 'com.kavrim.app.desktop');
  expect(await host.invoke('get_autostart')).toEqual({ ok: true, value: false });
  expect(await host.invoke('set_autostart', { enabled: true })).toEqual({ ok: true, value: null });
  expect(fs.readFileSync(entry, 'utf8')).toMatch(/^Exec=.*kavrim --minimized$/m);
  expect(await host.invoke('get_autostart')).toEqual({ ok: true, value: true });
  expect(await host.invoke('set_autostart', { enabled: false })).toEqual({ ok: true, value: null });
  expect(fs.existsSync(entry)).toBe(false);
  expect(await host.invoke('get_autostart')).toEqual({ ok: true, value: false });
});

test('commands answer their results; bad calls reject naming the command and the argument', async () => {
  const cases: [string, Record<string, unknown>, unknown][] = [
    ['get_platform', {}, { ok: true, value: 'linux' }],
    ['app.version', {}, { ok: true, value: '0.8.2' }],
    ['greet', { name: 'Ada' }, { ok: true, value: 'Hello, Ada! Welcome to Kavrim.' }],
    ['deep_link.get_current', {}, { ok: true, value: null }],
    ['notification.is_permission_granted', {}, { ok: true, value: true }],
    // The bootstrap installs every GStreamer element the media engine needs.
    ['media.available', {}, { ok: true, value: true }],
    [
      'media.connect',
      { url: 'ws://127.0.0.1:7880', token: 't' },
      { ok: false, error: 'command media.connect: missing argument `publishMicrophone`' },
    ],
    [
      'media.connect',
      { url: 'file:///etc/passwd', token: 't', publishMicrophone: true, maxAudioBitrate: 0, channel: { __kavrimChannel: 1 } },
      { ok: false, error: 'command media.connect: argument `url` must be a ws, wss, http or https address' },
    ],
    ['no_such_command', {}, { ok: false, error: 'unknown command `no_such_command`' }],
    ['greet', {}, { ok: false, error: 'command greet: missing argument `name`' }],
    [
      'set_updating',
      { updating: 'yes' },
      { ok: false, error: 'command set_updating: argument `updating` must be a boolean, got text' },
    ],
    [
      'set_window_mode',
      { mode: 3 },
      { ok: false, error: 'command set_window_mode: argument `mode` must be text, got number' },
    ],
    [
      'start_capture',
      { sourceId: 0, sourceType: 'screen', fps: 30 },
      { ok: false, error: 'command start_capture: missing argument `channel`' },
    ],
    [
      'opener.open_url',
      { url: 'file:///etc/passwd' },
      { ok: false, error: 'command opener.open_url: only http, https and mailto links can be opened' },
    ],
  ];
  for (const [command, args, expected] of cases) {
    expect(await host.invoke(command, args), command).toEqual(expected);
  }
  const sources = await host.invoke('get_capture_sources');
  expect(sources.ok).toBe(true);
});

test('messages posted to the handler without the bridge are refused, malformed calls name the fault, and the host keeps answering', async () => {
  const refused = "error host requests are answered only for Kavrim's own pages";
  const answers = await host.session.executeAsync<string[]>(`
    const done = arguments[arguments.length - 1];
    const post = (m) => window.webkit.messageHandlers.kavrim.postMessage(m).then((r) => 'ok ' + r, (e) => 'error ' + (e && e.message ? e.message : e));
    const call = (c, a) => window.__KAVRIM_HOST__.invoke(c, a).then((r) => 'ok ' + r, (e) => 'error ' + e);
    Promise.all([
      post('not json'), post(42), post('{"command": 5}'), post('[]'), post('{"command":"get_platform","args":{}}'),
      call('greet', 'x'), call('greet', [1]), call(5, {}),
    ]).then(done);`);
  expect(answers).toEqual([
    refused,
    refused,
    refused,
    refused,
    refused,
    'error command greet: arguments must be an object, got text',
    'error command greet: arguments must be an object, got list',
    'error unknown command `5`',
  ]);
  expect(await host.invoke('get_platform')).toEqual({ ok: true, value: 'linux' });
});

test('HTML answers carry the content security policy with the injected scripts hashed', async () => {
  const policy = await host.session.executeAsync<string | null>(`
    const done = arguments[arguments.length - 1];
    fetch('/login').then((r) => done(r.headers.get('content-security-policy')), () => done(null));`);
  expect(policy).toContain("default-src 'self'");
  expect(policy).toContain(`connect-src 'self' ${service.url} ${service.url.replace('http://', 'ws://')}`);
  expect(policy).toMatch(/script-src 'self' 'unsafe-inline' blob: 'sha256-[A-Za-z0-9+/]+=*' 'sha256-[A-Za-z0-9+/]+=*'/);
  // An image from a host outside img-src is refused.
  const loaded = await host.session.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    const img = new Image();
    img.onload = () => done('loaded');
    img.onerror = () => done('refused');
    img.src = 'https://example.invalid/x.png';`);
  expect(loaded).toBe('refused');
});
