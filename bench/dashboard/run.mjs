// Dashboard switch benchmark: the real service and the built page in Debian's Chromium. One user
// owns a server of 50 channels (in five categories) and a small one; the page switches between them
// and times, inside the page, the click on the rail icon to the first frame painted after all 50
// cards are in the document. Prints figures; never fails on a slow result.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
/* global document, requestAnimationFrame, MutationObserver -- the switch timer runs inside the page. */
import { chromium } from 'playwright-core';

const ROOT = path.resolve(import.meta.dirname, '..', '..');
const ROUNDS = Number(process.env.ROUNDS ?? 20);
const CHANNELS = 50;

async function startService() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-dash-'));
  const child = spawn(process.execPath, [path.join(ROOT, 'service/dist/src/main.js')], {
    env: {
      ...process.env,
      KAVRIM_HOST: '127.0.0.1',
      KAVRIM_PORT: '0',
      KAVRIM_DATA_DIR: dataDir,
      KAVRIM_DEV: '1',
      KAVRIM_UI_DIR: path.join(ROOT, 'ui/dist'),
      KAVRIM_LOG_LEVEL: 'warn',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const url = await new Promise((resolve, reject) => {
    const onData = (chunk) => {
      output += chunk;
      const m = /listening on (http:\/\/\S+)/.exec(output);
      if (m) resolve(m[1]);
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.once('exit', (code) => reject(new Error(`service exited ${code}\n${output}`)));
  });
  return {
    url,
    stop: async () => {
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

async function api(base, method, p, body, token) {
  const res = await fetch(`${base}/api/v1${p}`, {
    method,
    headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${method} ${p}: ${res.status} ${await res.text()}`);
  return res.json();
}

async function register(base) {
  const email = `bench${Date.now()}@example.test`;
  await api(base, 'POST', '/auth/otp/send', { email, type: 'register' });
  const outbox = await (await fetch(`${base}/api/v1/dev/outbox?email=${encodeURIComponent(email)}`)).json();
  const { verificationToken } = await api(base, 'POST', '/auth/otp/verify', {
    email,
    code: outbox.at(-1).code,
    type: 'register',
  });
  const { tokens } = await api(base, 'POST', '/auth/register', {
    email,
    password: 'Bench-secret-42',
    username: `bench${Date.now() % 1e6}`,
    kvkkConsent: true,
    dataProcessingConsent: true,
    verificationToken,
  });
  return tokens;
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), min: sorted[0], max: sorted.at(-1) };
}

const fmt = (s) =>
  `median ${s.median.toFixed(1)} ms, p95 ${s.p95.toFixed(1)} ms (min ${s.min.toFixed(1)}, max ${s.max.toFixed(1)})`;

const service = await startService();
const browser = await chromium.launch({
  executablePath: process.env.KAVRIM_CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const tokens = await register(service.url);
  const t = tokens.accessToken;
  const big = await api(service.url, 'POST', '/servers', { name: 'Big' }, t);
  await api(service.url, 'POST', '/servers', { name: 'Small' }, t);
  const categories = [];
  for (let i = 0; i < 5; i += 1)
    categories.push(await api(service.url, 'POST', `/servers/${big.id}/categories`, { name: `Group ${i}` }, t));
  // The server starts with one channel of its own.
  for (let i = 1; i < CHANNELS; i += 1) {
    const type = i % 10 === 0 ? 'VOICE' : 'TEXT';
    await api(
      service.url,
      'POST',
      `/servers/${big.id}/channels`,
      { name: `channel-${i}`, type, categoryId: categories[i % 5].id },
      t,
    );
  }

  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.addInitScript((tk) => {
    localStorage.setItem('kavrim_token', tk.accessToken);
    localStorage.setItem('kavrim_refresh_token', tk.refreshToken);
  }, tokens);
  await page.goto(`${service.url}/`);
  await page.getByTestId('main-layout').waitFor({ timeout: 30_000 });

  /** Clicks a rail server and answers ms from the click to the frame after `cards` cards exist. */
  const timeSwitch = (name, cards) =>
    page.evaluate(
      ([serverName, count]) =>
        new Promise((resolve) => {
          const button = document.querySelector(`[data-testid="rail-servers"] button[aria-label="${serverName}"]`);
          const done = (t0) => {
            const check = () => {
              const n = document.querySelectorAll('[data-testid="server-dashboard"] [data-card-id]').length;
              if (n >= count) {
                observer.disconnect();
                // The first frame after the cards are in the document: painted at the following task.
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
                return true;
              }
              return false;
            };
            const observer = new MutationObserver(check);
            observer.observe(document.body, { childList: true, subtree: true });
            check();
          };
          button.addEventListener('click', () => done(performance.now()), { capture: true, once: true });
          button.click();
        }),
      [name, cards],
    );

  const first = await timeSwitch('Big', CHANNELS);
  await timeSwitch('Small', 1);
  const cached = [];
  for (let i = 0; i < ROUNDS; i += 1) {
    cached.push(await timeSwitch('Big', CHANNELS));
    await page.waitForTimeout(150);
    await timeSwitch('Small', 1);
    await page.waitForTimeout(150);
  }
  console.log(`dashboard switch, ${CHANNELS} channels, Chromium ${browser.version()}`);
  console.log(`  first visit (network):  ${first.toFixed(1)} ms`);
  console.log(`  from cache, ${ROUNDS} runs:  ${fmt(stats(cached))}`);
  console.log('  goal from cache: under 100 ms');
} finally {
  await browser.close();
  await service.stop();
}
