import { execFile, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { hostBinary } from '../support/paths.js';
import { startWebKitDriver, WebDriverSession, type Driver } from '../support/webdriver.js';

const run = promisify(execFile);

/** The answer of one `window.__KAVRIM_HOST__.invoke` call as the page saw it. */
export type InvokeResult = { ok: true; value: unknown } | { ok: false; error: string };

export interface HostRun {
  session: WebDriverSession;
  /** The environment of the running host: its own D-Bus and XDG folders. */
  env: Record<string, string>;
  configHome: string;
  invoke(command: string, args?: Record<string, unknown>): Promise<InvokeResult>;
  /** Waits until the page has settled on its first screen (the front end may move on with a full load). */
  settle(): Promise<void>;
  /** Starts the host binary again with these arguments, as a second launch by the user. */
  launchAgain(args: string[]): Promise<{ code: number | null; output: string }>;
  /** What the driver and the host it launched printed so far. */
  output(): string;
  /** Whether some process owns the single-instance name on this host's bus. */
  instanceRunning(): Promise<boolean>;
  /** The bus connection and process id that own the single-instance name. */
  instanceOwner(): Promise<{ connection: string; pid: number }>;
  stop(): Promise<void>;
}

/**
 * Makes a recorder the user's browser and mail program for one host run: every URL the host hands
 * to the system is appended as a line to the returned file.
 */
export function recordOpenedUrls(folders: HostFolders): string {
  const log = path.join(folders.XDG_RUNTIME_DIR, 'opened-urls.txt');
  const applications = path.join(folders.XDG_DATA_HOME, 'applications');
  fs.mkdirSync(applications, { recursive: true });
  const recorder = path.join(folders.XDG_RUNTIME_DIR, 'test-browser.sh');
  fs.writeFileSync(recorder, `#!/bin/sh\necho "$1" >> '${log}'\n`, { mode: 0o755 });
  const schemes = ['http', 'https', 'mailto'].map((s) => `x-scheme-handler/${s}`);
  fs.writeFileSync(
    path.join(applications, 'kavrim-test-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Test browser',
      `Exec=${recorder} %u`,
      `MimeType=${schemes.join(';')};`,
      '',
    ].join('\n'),
  );
  fs.writeFileSync(
    path.join(folders.XDG_CONFIG_HOME, 'mimeapps.list'),
    ['[Default Applications]', ...schemes.map((s) => `${s}=kavrim-test-browser.desktop`), ''].join('\n'),
  );
  return log;
}

/** The URLs the recorder of `recordOpenedUrls` was given so far. */
export function openedUrls(log: string): string[] {
  return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
}

/** A window manager, so that maximizing and close requests behave as on a desktop. */
export function startWindowManager(): ChildProcess {
  return spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
}

async function startBus(): Promise<{ address: string; process: ChildProcess }> {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise<string>((resolve, reject) => {
    let text = '';
    bus.stdout?.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      const line = text.split('\n')[0];
      if (text.includes('\n') && line) resolve(line.trim());
    });
    bus.once('exit', (code) => reject(new Error(`dbus-daemon exited with ${code}`)));
  });
  return { address, process: bus };
}

const invokeScript = `
  const [command, args, done] = arguments;
  window.__KAVRIM_HOST__.invoke(command, args).then(
    (value) => done({ ok: true, value: value === undefined ? null : value }),
    (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error) }),
  );`;

/** The fresh XDG folders of one host run. */
export interface HostFolders {
  XDG_CONFIG_HOME: string;
  XDG_DATA_HOME: string;
  XDG_CACHE_HOME: string;
  XDG_RUNTIME_DIR: string;
}

/**
 * Starts the real host binary on its own D-Bus with fresh XDG folders, driven through WebKitWebDriver.
 * `prepare` may fill the folders before the program starts.
 */
export async function startHost(
  extra: Record<string, string> = {},
  prepare?: (folders: HostFolders) => void,
): Promise<HostRun> {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-host-'));
  const dirs: HostFolders = {
    XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_DATA_HOME: path.join(root, 'data'),
    XDG_CACHE_HOME: path.join(root, 'cache'),
    XDG_RUNTIME_DIR: path.join(root, 'runtime'),
  };
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  prepare?.(dirs);
  const bus = await startBus();
  const env = { ...dirs, DBUS_SESSION_BUS_ADDRESS: bus.address, ...extra };
  let driver: Driver | undefined;
  let session: WebDriverSession | undefined;
  try {
    driver = await startWebKitDriver(env);
    session = await WebDriverSession.create(driver.url, {
      'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation'] },
    });
  } catch (err) {
    await driver?.stop();
    bus.process.kill();
    throw err;
  }
  const s = session;
  const d = driver;
  return {
    session: s,
    env,
    configHome: dirs.XDG_CONFIG_HOME,
    invoke: (command, args = {}) => s.executeAsync<InvokeResult>(invokeScript, [command, args]),
    settle: async () => {
      await s.waitFor<boolean>('return document.readyState === "complete" && !!window.__KAVRIM_HOST__');
      let last = '';
      let stableSince = Date.now();
      const deadline = Date.now() + 15_000;
      while (Date.now() - stableSince < 1500 && Date.now() < deadline) {
        const now = await s
          .execute<string>('return document.readyState + location.href + !!window.__KAVRIM_HOST__')
          .catch(() => '');
        if (now !== last) {
          last = now;
          stableSince = Date.now();
        }
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
    },
    launchAgain: (args) =>
      new Promise((resolve) => {
        const child = spawn(hostBinary, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
        let output = '';
        child.stdout?.on('data', (c: Buffer) => (output += c.toString()));
        child.stderr?.on('data', (c: Buffer) => (output += c.toString()));
        const timer = setTimeout(() => child.kill('SIGKILL'), 20_000);
        child.once('exit', (code) => {
          clearTimeout(timer);
          resolve({ code, output });
        });
      }),
    output: () => d.output(),
    instanceRunning: async () => {
      const { stdout } = await run(
        'dbus-send',
        [
          `--bus=${bus.address}`,
          '--print-reply',
          '--dest=org.freedesktop.DBus',
          '/org/freedesktop/DBus',
          'org.freedesktop.DBus.NameHasOwner',
          'string:com.kavrim.app',
        ],
        { timeout: 5000 },
      );
      return /boolean true/.test(stdout);
    },
    instanceOwner: async () => {
      const ask = async (method: string, arg: string): Promise<string> => {
        const { stdout } = await run(
          'dbus-send',
          [`--bus=${bus.address}`, '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', `org.freedesktop.DBus.${method}`, arg],
          { timeout: 5000 },
        );
        return stdout;
      };
      const connection = /string "([^"]+)"/.exec(await ask('GetNameOwner', 'string:com.kavrim.app'))?.[1] ?? '';
      const pid = Number(/uint32 (\d+)/.exec(await ask('GetConnectionUnixProcessID', `string:${connection}`))?.[1]);
      return { connection, pid };
    },
    stop: async () => {
      await s.delete().catch(() => undefined);
      await d.stop();
      bus.process.kill();
      // Web processes of a program that just ended may still be writing their cache for a moment.
      try {
        fs.rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch {
        // A web process still writing its shader cache: try once more, then leave the temporary folder.
        await new Promise((resolve) => setTimeout(resolve, 2000));
        fs.rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
      }
    },
  };
}

/** Geometry and size hints of the host's top-level window as the X server reports them. */
export async function windowGeometry(): Promise<{ width: number; height: number; x: number; y: number; viewable: boolean }> {
  const { stdout } = await run('xwininfo', ['-name', 'Kavrim'], { timeout: 5000 });
  const field = (label: string): number => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(stdout)?.[1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
    viewable: /Map State: IsViewable/.test(stdout),
  };
}

/** The window's WM_NORMAL_HINTS and _MOTIF_WM_HINTS, as xprop prints them. */
export async function windowHints(): Promise<string> {
  const { stdout } = await run('xprop', ['-name', 'Kavrim', 'WM_NORMAL_HINTS', '_MOTIF_WM_HINTS'], { timeout: 5000 });
  return stdout;
}

/** Polls until `check` returns a truthy value. */
export async function eventually<T>(check: () => Promise<T>, timeoutMs = 10_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
      last = value;
    } catch (err) {
      last = err;
    }
    if (Date.now() > deadline) throw new Error(`condition not met in time (last: ${String(last)})`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}
