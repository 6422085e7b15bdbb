// Shared set-up for the page benchmarks: the real service (serving the built page from ui/dist) on a
// fresh data directory, a registered user through the dev outbox, and Debian's Chromium.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const ROOT = path.resolve(import.meta.dirname, '..', '..');

/** Starts service/dist on a free port; answers its url and a stop() that also removes the data. */
export async function startService() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-page-'));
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

/** One JSON call to the service's API; throws on any status but 2xx. */
export async function api(base, method, p, body, token) {
  const res = await fetch(`${base}/api/v1${p}`, {
    method,
    headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${method} ${p}: ${res.status} ${await res.text()}`);
  return res.json();
}

/** Registers a fresh user (code read from the dev outbox); answers its tokens. */
export async function register(base) {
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

/** Debian's Chromium (or KAVRIM_CHROMIUM), headless, with any extra flags. */
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.KAVRIM_CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', ...extraArgs],
  });
}
