// End-to-end capture figures: the real host streams the X screen into its own page, which decodes every frame
// it receives as image/jpeg. Prints frames per second received and decoded in the page and CPU per frame of
// the host process and of the web process. Run under an X server (bench/capture-e2e.sh sets one up).
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import net from 'node:net';

const [hostBinary, paintBinary] = process.argv.slice(2);
const seconds = Number(process.env.KAVRIM_BENCH_SECONDS ?? 5);
const fps = Number(process.env.KAVRIM_BENCH_FPS ?? 1000);
const decoder = process.env.KAVRIM_BENCH_DECODER ?? 'image'; // 'image' (<img>.decode()) or 'bitmap'
const ticks = 100; // USER_HZ on Linux

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function call(base, method, path, body) {
  const res = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(json.value)}`);
  return json.value;
}

// CPU seconds of every process below `root`, grouped by command name.
function cpuByCommand(root) {
  const stats = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const comm = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(entry), {
        comm,
        ppid: Number(fields[1]),
        cpu: (Number(fields[11]) + Number(fields[12])) / ticks,
      });
    } catch {
      // the process ended while we looked
    }
  }
  const result = {};
  for (const [pid, stat] of stats) {
    let up = pid;
    while (up > 1 && up !== root) up = stats.get(up)?.ppid ?? 0;
    if (up !== root || pid === root) continue;
    result[stat.comm] = (result[stat.comm] ?? 0) + stat.cpu;
  }
  return result;
}

const painter = spawn(paintBinary, ['paint'], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => painter.stdout.once('data', resolve));

const port = await freePort();
const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
for (let i = 0; ; i++) {
  try {
    if ((await fetch(`${base}/status`)).ok) break;
  } catch {
    if (i > 100) throw new Error('WebKitWebDriver did not start');
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
}

let session;
try {
  session = await call(base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation'] } } },
  });
  const run = (script, args = []) =>
    call(base, 'POST', `/session/${session.sessionId}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
               (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
                 .then(done, (e) => done({ error: String(e) }));`,
      args,
    });
  for (let i = 0; !(await run('return !!window.__KAVRIM_HOST__;')); i++) {
    if (i > 100) throw new Error('the host bridge did not appear');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const [screen] = await run(`return window.__KAVRIM_HOST__.invoke('get_capture_sources');`);
  await new Promise((resolve) => setTimeout(resolve, 3000)); // the page finishes starting up
  // What the page and the host use with no capture running, so the figures below count only the frames.
  const idleBefore = cpuByCommand(driver.pid);
  const idleStarted = performance.now();
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const idleAfter = cpuByCommand(driver.pid);
  const idleSeconds = (performance.now() - idleStarted) / 1000;
  const idleRate = (name) => ((idleAfter[name] ?? 0) - (idleBefore[name] ?? 0)) / idleSeconds;
  await run(
    `const host = window.__KAVRIM_HOST__;
     const log = (window.__bench = { received: 0, decoded: 0, bytes: 0, decodeMs: 0, errors: 0 });
     const channel = host.channel(async (message) => {
       log.received += 1;
       log.bytes += message.byteLength;
       window.__benchLast = message;
       const started = performance.now();
       try {
         const blob = new Blob([message], { type: 'image/jpeg' });
         if (args[1] === 'image') {
           const url = URL.createObjectURL(blob);
           const image = new Image();
           image.src = url;
           await image.decode();
           URL.revokeObjectURL(url);
         } else {
           (await createImageBitmap(blob)).close();
         }
         log.decoded += 1;
         log.decodeMs += performance.now() - started;
       } catch {
         log.errors += 1;
       }
     });
     return host.invoke('start_capture', { sourceId: 0, sourceType: 'screen', fps: args[0], channel });`,
    [fps, decoder],
  );
  // Let the pipeline settle, then measure a window of `seconds`.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const read = () => run('return { ...window.__bench };');
  const before = await read();
  const cpuBefore = cpuByCommand(driver.pid);
  const started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await read();
  const elapsed = (performance.now() - started) / 1000;
  const cpuAfter = cpuByCommand(driver.pid);
  await run(`return window.__KAVRIM_HOST__.invoke('stop_capture');`);
  // The page's decoder on its own: the last frame decoded again and again with nothing else running.
  const decodeAlone = await run(`
    const blob = new Blob([window.__benchLast], { type: 'image/jpeg' });
    const started = performance.now();
    for (let i = 0; i < 10; i++) (await createImageBitmap(blob)).close();
    const bitmapMs = (performance.now() - started) / 10;
    const imageStarted = performance.now();
    for (let i = 0; i < 10; i++) {
      // A new object URL each time: the same one would be served from the decoded-image cache.
      const url = URL.createObjectURL(new Blob([window.__benchLast], { type: 'image/jpeg' }));
      const image = new Image();
      image.src = url;
      await image.decode();
      URL.revokeObjectURL(url);
    }
    return { bitmapMs, imageMs: (performance.now() - imageStarted) / 10 };`);

  const decoded = after.decoded - before.decoded;
  const received = after.received - before.received;
  const perFrame = (name) =>
    decoded > 0
      ? (((cpuAfter[name] ?? 0) - (cpuBefore[name] ?? 0) - idleRate(name) * elapsed) * 1000) / decoded
      : Number.NaN;
  const webProcess = Object.keys(cpuAfter).find((name) => name.startsWith('WebKitWebProces')) ?? 'WebKitWebProcess';
  console.log(
    `end to end ${screen.width}x${screen.height} (fps ${fps}, page decodes with ${decoder}): ${(received / elapsed).toFixed(1)} frames/s received, ` +
      `${(decoded / elapsed).toFixed(1)} decoded as image/jpeg in the page, ` +
      `${((after.bytes - before.bytes) / Math.max(received, 1) / 1024) | 0} KB per frame, ` +
      `${((after.decodeMs - before.decodeMs) / Math.max(decoded, 1)).toFixed(1)} ms per page decode; ` +
      `CPU per frame above idle: host ${perFrame('kavrim').toFixed(2)} ms, web process ${perFrame(webProcess).toFixed(2)} ms` +
      `; idle before capture: host ${(idleRate('kavrim') * 100).toFixed(0)}% of a core, ` +
      `web process ${(idleRate(webProcess) * 100).toFixed(0)}%` +
      `; the page's decoder alone: createImageBitmap ${decodeAlone.bitmapMs.toFixed(1)} ms, ` +
      `<img> decode ${decodeAlone.imageMs.toFixed(1)} ms per frame` +
      (after.errors ? `; ${after.errors} frames failed to decode` : ''),
  );
} finally {
  if (session) await call(base, 'DELETE', `/session/${session.sessionId}`).catch(() => undefined);
  driver.kill();
  painter.kill();
}
