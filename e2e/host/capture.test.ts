import { spawn, type ChildProcess } from 'node:child_process';
import { expect, test } from '@playwright/test';
import { hostBinary } from '../support/paths.js';
import { startService, type ServiceProcess } from '../support/service.js';
import { startWebKitDriver, WebDriverSession, type Driver } from '../support/webdriver.js';

interface CaptureSource {
  id: number;
  name: string;
  sourceType: string;
  thumbnail: string;
  width: number;
  height: number;
}

interface FrameLog {
  frames: number;
  decoded: number;
  sizes: string[];
  errors: string[];
}

let service: ServiceProcess;
let driver: Driver;
let session: WebDriverSession;
let target: ChildProcess | undefined;
const targetTitle = `Capture target ${process.pid}`;

// Runs `body` in the page as an async function and hands back its result (or its failure as an error).
async function inPage<T>(body: string, args: unknown[] = []): Promise<T> {
  const result = await session.executeAsync<{ ok: true; value: T } | { ok: false; error: string }>(
    `const done = arguments[arguments.length - 1];
     (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
       .then((value) => done({ ok: true, value: value ?? null }), (e) => done({ ok: false, error: String(e) }));`,
    args,
  );
  if (!result.ok) throw new Error(result.error);
  return result.value;
}

// Opens a channel whose frames are decoded as image/jpeg and logged under window.__captureLogs[name].
const openLoggedChannel = `
  const [name] = args;
  window.__captureLogs = window.__captureLogs || {};
  const log = (window.__captureLogs[name] = { frames: 0, decoded: 0, sizes: [], errors: [] });
  window.__captureChannels = window.__captureChannels || {};
  window.__captureChannels[name] = window.__KAVRIM_HOST__.channel(async (message) => {
    if (!(message instanceof ArrayBuffer)) {
      log.errors.push('not bytes: ' + typeof message);
      return;
    }
    log.frames += 1;
    try {
      const bitmap = await createImageBitmap(new Blob([message], { type: 'image/jpeg' }));
      log.sizes.push(bitmap.width + 'x' + bitmap.height);
      log.decoded += 1;
      bitmap.close();
    } catch (e) {
      log.errors.push(String(e));
    }
  });`;

async function startCapture(name: string, sourceId: number, sourceType: string, fps: number): Promise<unknown> {
  await inPage(openLoggedChannel, [name]);
  return inPage(
    `const [name, sourceId, sourceType, fps] = args;
     return window.__KAVRIM_HOST__.invoke('start_capture',
       { sourceId, sourceType, fps, channel: window.__captureChannels[name] });`,
    [name, sourceId, sourceType, fps],
  );
}

const frameLog = (name: string) => session.execute<FrameLog>(`return window.__captureLogs[${JSON.stringify(name)}];`);
const invoke = <T>(command: string, args: Record<string, unknown> = {}) =>
  inPage<T>(`return window.__KAVRIM_HOST__.invoke(args[0], args[1]);`, [command, args]);
function need<T>(value: T | undefined, what: string): T {
  if (value === undefined) throw new Error(`${what} is not listed`);
  return value;
}
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

test.beforeAll(async () => {
  // A window of another program for the list: xmessage from x11-utils.
  target = spawn('xmessage', ['-geometry', '420x300+700+300', '-title', targetTitle, 'capture target'], {
    stdio: 'ignore',
  });
  service = await startService();
  driver = await startWebKitDriver({ KAVRIM_API_URL: service.url });
  session = await WebDriverSession.create(driver.url, {
    'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation'] },
  });
  await session.waitFor<boolean>('return !!window.__KAVRIM_HOST__');
});

test.afterAll(async () => {
  await invoke('stop_capture').catch(() => undefined);
  await session?.delete().catch(() => undefined);
  await driver?.stop();
  await service?.stop();
  target?.kill();
});

test.describe.configure({ mode: 'serial' });

test('lists the display first, then other programs’ windows, never the host’s own', async () => {
  let sources: CaptureSource[] = [];
  await expect
    .poll(async () => {
      sources = await invoke<CaptureSource[]>('get_capture_sources');
      return sources.some((s) => s.name === targetTitle);
    })
    .toBe(true);

  const screen = need(sources[0], 'the display');
  expect(screen).toMatchObject({ id: 0, sourceType: 'screen', width: 1280, height: 800 });
  // Read in the page: WebDriver's own serialisation of the answer does not keep key order.
  const keyOrders = await inPage<string[]>(
    `const sources = await window.__KAVRIM_HOST__.invoke('get_capture_sources');
     return [...new Set(sources.map((s) => Object.keys(s).join(',')))];`,
  );
  expect(keyOrders).toEqual(['id,name,sourceType,thumbnail,width,height']);
  const target = need(
    sources.find((s) => s.name === targetTitle),
    targetTitle,
  );
  expect(target.sourceType).toBe('window');
  expect(target.width).toBeGreaterThan(99);
  expect(sources.filter((s) => s.name.includes('Kavrim'))).toEqual([]);

  // Thumbnails are PNG data URLs the page can draw, no wider than 240.
  for (const source of [screen, target]) {
    expect(source.thumbnail.startsWith('data:image/png;base64,')).toBe(true);
    const size = await inPage<string>(
      `const image = new Image();
       image.src = args[0];
       await image.decode();
       return image.naturalWidth + 'x' + image.naturalHeight;`,
      [source.thumbnail],
    );
    const [width, height] = size.split('x').map(Number);
    expect(width).toBe(Math.min(240, source.width));
    expect(height).toBe(source.width > 240 ? Math.floor((source.height * 240) / source.width) : source.height);
  }
});

test('streams full-size JPEG frames of the display into the page until stopped', async () => {
  expect(await startCapture('screen', 0, 'screen', 10)).toBeNull();
  await expect.poll(async () => (await frameLog('screen')).decoded, { timeout: 15_000 }).toBeGreaterThanOrEqual(3);
  expect(await invoke('stop_capture')).toBeNull();
  await sleep(500);
  const stopped = await frameLog('screen');
  expect(stopped.errors).toEqual([]);
  expect(new Set(stopped.sizes)).toEqual(new Set(['1280x800']));
  await sleep(700);
  expect((await frameLog('screen')).frames).toBe(stopped.frames);
});

test('streams a window at its own size', async () => {
  const sources = await invoke<CaptureSource[]>('get_capture_sources');
  const target = need(
    sources.find((s) => s.name === targetTitle),
    targetTitle,
  );
  expect(await startCapture('window', target.id, 'window', 15)).toBeNull();
  await expect.poll(async () => (await frameLog('window')).decoded, { timeout: 15_000 }).toBeGreaterThanOrEqual(2);
  await invoke('stop_capture');
  const log = await frameLog('window');
  expect(log.errors).toEqual([]);
  expect(new Set(log.sizes)).toEqual(new Set([`${target.width}x${target.height}`]));
});

test('a display number beyond the list answers null and sends nothing', async () => {
  expect(await startCapture('missing', 5, 'screen', 30)).toBeNull();
  await sleep(1500);
  expect((await frameLog('missing')).frames).toBe(0);
  await invoke('stop_capture');
});
