import { expect, test } from '@playwright/test';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { uiDist } from '../support/paths.js';
import { startHost, type HostRun } from './host-harness.js';

let host: HostRun;

test.beforeAll(async () => {
  host = await startHost();
  await host.settle();
});
test.afterAll(async () => {
  await host?.stop();
});

/** The content type each kind of file must be served with. */
const typeByExtension: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.webp': 'image/webp',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.mp3': 'audio/mpeg',
  '.gz': 'application/gzip',
};

function builtFiles(folder: string): string[] {
  return fs
    .readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => '/' + path.relative(uiDist, path.join(entry.parentPath, entry.name)).split(path.sep).join('/'))
    .sort();
}

const sha256 = (file: string): string => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

type Served = { path: string; status: number; type: string | null; sha256: string };

async function serve(paths: string[]): Promise<Served[]> {
  return host.session.executeAsync<Served[]>(
    `const [paths, done] = arguments;
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    (async () => {
      const out = [];
      for (const p of paths) {
        const r = await fetch(p, { cache: 'no-store' });
        out.push({ path: p, status: r.status, type: r.headers.get('content-type'), sha256: hex(await crypto.subtle.digest('SHA-256', await r.arrayBuffer())) });
      }
      return out;
    })().then(done, (e) => done([{ path: String(e), status: 0, type: null, sha256: '' }]));`,
    [paths],
  );
}

test('every file of the built front end is embedded and answers with its own bytes and type', async () => {
  const files = builtFiles(uiDist);
  // The page, its icon, the program and stylesheet, and the bundled interface fonts at least.
  expect(files).toContain('/index.html');
  expect(files).toContain('/favicon.png');
  expect(files.filter((f) => f.endsWith('.woff2')).length).toBeGreaterThanOrEqual(3);
  for (const file of files) expect(typeByExtension[path.extname(file)], `a known type for ${file}`).toBeDefined();

  const served = await serve(files);
  expect(served.map((s) => s.path)).toEqual(files);
  for (const answer of served) {
    const file = answer.path;
    expect(answer.status, file).toBe(200);
    expect(answer.type, file).toBe(typeByExtension[path.extname(file)]);
    expect(answer.sha256, file).toBe(sha256(path.join(uiDist, file)));
  }
});

test('page routes and unknown paths answer the page itself', async () => {
  const page = sha256(path.join(uiDist, 'index.html'));
  for (const answer of await serve(['/', '/register', '/login?next=%2F', '/no/such/file.js'])) {
    expect(answer.status, answer.path).toBe(200);
    expect(answer.type, answer.path).toBe('text/html; charset=utf-8');
    expect(answer.sha256, answer.path).toBe(page);
  }
});

test('the page draws its text with the bundled fonts, not the system ones', async () => {
  const fonts = await host.session.executeAsync<{ family: string; loaded: string[] }>(`
    const done = arguments[arguments.length - 1];
    document.fonts.load('16px "DM Sans Variable"').then(() => document.fonts.load('16px "Exo 2 Variable"'))
      .then(() => document.fonts.load('16px "JetBrains Mono Variable"'))
      .then(() => done({
        family: getComputedStyle(document.body).fontFamily,
        loaded: [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/"/g, '')),
      }), (e) => done({ family: String(e), loaded: [] }));`);
  expect(fonts.family).toMatch(/^"?DM Sans Variable"?/);
  for (const family of ['DM Sans Variable', 'Exo 2 Variable', 'JetBrains Mono Variable']) {
    expect(fonts.loaded).toContain(family);
  }
});
