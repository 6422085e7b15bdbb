// Start-up time, memory and asset serving of the desktop host beside Debian's Chromium in --app
// mode, both showing the same built front end against the real local service.
//
//   node bench/host/bench.mjs <host binary built on the beacon copy> <beacon ui dist> [runs]
//
// A small proxy in front of the service records the beacon's requests; everything else passes on.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [hostBinary, uiDist, runsText = '3', minimalBinary] = process.argv.slice(2);
const runs = Number(runsText);
const repo = path.resolve(import.meta.dirname, '..', '..');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startService() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-service-'));
  const child = spawn(process.execPath, [path.join(repo, 'service/dist/src/main.js')], {
    env: { ...process.env, KAVRIM_PORT: '0', KAVRIM_DATA_DIR: data, KAVRIM_UI_DIR: uiDist, KAVRIM_LOG_LEVEL: 'warn' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const onData = (c) => {
      out += c;
      const m = /listening on (http:\/\/\S+)/.exec(out);
      if (m) resolve(m[1]);
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.once('exit', () => reject(new Error('service exited:\n' + out)));
  });
  return { url, stop: () => child.kill() };
}

function startProxy(target) {
  const events = [];
  const server = http.createServer((req, res) => {
    if (req.url.startsWith('/__bench/')) {
      events.push({ at: Date.now(), url: req.url });
      res.writeHead(204, { 'access-control-allow-origin': '*' });
      res.end();
      return;
    }
    const upstream = http.request(new URL(req.url, target), { method: req.method, headers: req.headers }, (r) => {
      res.writeHead(r.statusCode, r.headers);
      r.pipe(res);
    });
    upstream.on('error', () => res.destroy());
    req.pipe(upstream);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}`, events, server })),
  );
}

function processTree(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(Number(entry), ppid);
    } catch {
      // ended meanwhile
    }
  }
  const tree = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (tree.has(ppid) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree];
}

function pssMiB(root) {
  let kib = 0;
  const names = new Set();
  for (const pid of processTree(root)) {
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      kib += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      names.add(fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
    } catch {
      // ended meanwhile
    }
  }
  return { mib: kib / 1024, processes: [...names].sort().join(' ') };
}

async function measure(name, command, args, env, proxy) {
  proxy.events.length = 0;
  const started = Date.now();
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: 'ignore', detached: true });
  const deadline = started + 60_000;
  while (!proxy.events.some((e) => e.url.startsWith('/__bench/first-script')) && Date.now() < deadline) await sleep(5);
  const first = proxy.events.find((e) => e.url.startsWith('/__bench/first-script'));
  await sleep(6000);
  const memory = pssMiB(child.pid);
  while (!proxy.events.some((e) => e.url.startsWith('/__bench/asset')) && Date.now() < deadline) await sleep(50);
  const asset = proxy.events.find((e) => e.url.startsWith('/__bench/asset'));
  const times = asset ? new URL(asset.url, 'http://x').searchParams.get('ms').split(',').map(Number) : [];
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
  await sleep(1500);
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // already gone
  }
  return {
    name,
    firstScriptMs: first ? first.at - started : NaN,
    pss: memory,
    assetMs: times.length ? median(times.slice(1)) : NaN,
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const service = await startService();
const proxy = await startProxy(service.url);
const results = { host: [], minimal: [], chromium: [] };
try {
  // Run 0 warms the virtual desktop's services (accessibility bus, portals, font caches) that a real
  // session has running already; it is not counted.
  // One home for all runs, as a user's: caches (GStreamer's plugin registry, Chromium's profile) are
  // built once by the warm-up run.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-home-'));
  for (let i = 0; i <= runs; i++) {
    const xdg = {
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
    };
    const host = await measure('host', hostBinary, [], { ...xdg, KAVRIM_API_URL: proxy.url }, proxy);
    const minimal = minimalBinary
      ? await measure('minimal', minimalBinary, [`${proxy.url}/`], xdg, proxy)
      : undefined;
    const chromium = await measure(
        'chromium',
        '/usr/bin/chromium',
        [
          `--app=${proxy.url}/`,
          `--user-data-dir=${path.join(home, 'chromium')}`,
          '--no-sandbox',
          '--no-first-run',
          '--disable-sync',
          '--disable-background-networking',
          '--disable-component-update',
          '--window-size=480,360',
        ],
        xdg,
        proxy,
      );
    if (i > 0) {
      results.host.push(host);
      if (minimal) results.minimal.push(minimal);
      results.chromium.push(chromium);
    }
  }
  fs.rmSync(home, { recursive: true, force: true });
} finally {
  proxy.server.close();
  service.stop();
}

const largest = fs
  .readdirSync(path.join(uiDist, 'assets'))
  .map((f) => ({ f, size: fs.statSync(path.join(uiDist, 'assets', f)).size }))
  .sort((a, b) => b.size - a.size)[0];
console.log(`host bench: ${runs} runs each, medians; largest asset /assets/${largest.f} (${(largest.size / 1024).toFixed(0)} KiB)`);
console.log('| program | start to first script | PSS on the sign-in screen | largest asset fetch |');
console.log('|---|---|---|---|');
const labels = {
  host: 'Kavrim host (WebKitGTK)',
  minimal: 'bare WebKitGTK window (floor)',
  chromium: 'Chromium --app',
};
for (const [name, list] of Object.entries(results)) {
  if (!list.length) continue;
  const label = labels[name];
  console.log(
    `| ${label} | ${median(list.map((r) => r.firstScriptMs)).toFixed(0)} ms | ${median(list.map((r) => r.pss.mib)).toFixed(0)} MiB | ${median(list.map((r) => r.assetMs)).toFixed(2)} ms |`,
  );
}
console.log('processes counted: ' + Object.values(results).map((list) => list[0]?.pss.processes).join(' / '));
