// The host media engine in a call on loopback (see bench/media-call.sh): CPU per participant, audio
// latency from microphone to output, and memory over repeated joins and leaves. Prints figures.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AccessToken } from 'livekit-server-sdk';
import { MEDIA_SERVER_BINARY, mediaServerKeys, writeMediaServerConfig } from '../../scripts/media-server.mjs';
import { burstTrain, onsets } from './bursts.mjs';
import { startPulse, RATE } from './pulse.mjs';
import { cpuSeconds, hearsSomeone, leftovers, memory, playsSomeone, startPeer, threadCpuSeconds } from './peer.mjs';

const [PEER_BINARY] = process.argv.slice(2);
const CALL_SECONDS = Number(process.env.MEDIA_CALL_SECONDS ?? 30);
const BURSTS = Number(process.env.MEDIA_CALL_BURSTS ?? 15);
const CYCLES = Number(process.env.MEDIA_CALL_CYCLES ?? 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-bench-call-'));
const port = 21_000 + Math.floor(Math.random() * 20_000);
const url = `ws://127.0.0.1:${port}`;
const keys = mediaServerKeys(work);
// Webhooks go nowhere: no service runs here.
const config = writeMediaServerConfig(work, port, 'http://127.0.0.1:9/');
const pulse = await startPulse();
const server = spawn(MEDIA_SERVER_BINARY, ['--config', config], { stdio: 'ignore' });
const peers = [];

async function token(identity, room) {
  const t = new AccessToken(keys.apiKey, keys.apiSecret, { identity, name: identity });
  t.addGrant({ roomJoin: true, room, canPublish: true, canSubscribe: true });
  return t.toJwt();
}

function peer(devices) {
  const p = startPeer(PEER_BINARY, pulse.env, devices);
  peers.push(p);
  return p;
}

async function quitAll() {
  for (const p of peers.splice(0)) {
    const took = await p.quit();
    if (took === null) console.log(`peer ${p.pid} did not exit within 15 s of quit (killed)`);
  }
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const pick = (xs, q) => sorted(xs)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const mib = (x) => (x === null ? '   -' : x.toFixed(1).padStart(6));

/** Two participants, both publishing `source`, for CALL_SECONDS after audio flows both ways. */
async function callCpu(label, source, ready) {
  const room = `cpu-${label}`;
  const a = peer({ source, sink: 'elsewhere' });
  const b = peer({ source, sink: 'elsewhere' });
  a.connect(url, await token('alice', room), true);
  await a.waitFor((s) => s.connection === 'connected', `${label}: alice joins`);
  b.connect(url, await token('bob', room), true);
  await Promise.all([a.waitFor(ready, `${label}: alice hears bob`), b.waitFor(ready, `${label}: bob hears alice`)]);
  await sleep(3000); // past the start: ICE, DTLS, first buffers
  const pids = [a.pid, b.pid, server.pid];
  const before = pids.map(cpuSeconds);
  const threadsBefore = threadCpuSeconds(a.pid);
  const sentBefore = (await a.stats()).packetsSent;
  const start = performance.now();
  await sleep(CALL_SECONDS * 1000);
  const seconds = (performance.now() - start) / 1000;
  const used = pids.map((pid, i) => ((cpuSeconds(pid) - before[i]) / seconds) * 100);
  const busiest = [...threadCpuSeconds(a.pid)]
    .map(([name, total]) => [name, ((total - (threadsBefore.get(name) ?? 0)) / seconds) * 100])
    .sort((x, y) => y[1] - x[1])
    .slice(0, 6);
  const sent = ((await a.stats()).packetsSent - sentBefore) / seconds;
  const heard = [await a.stats(), await b.stats()].map((s) => s.participants.some((p) => p.receivingAudio));
  await quitAll();
  console.log(
    `call, both publishing ${label.padEnd(7)} alice ${used[0].toFixed(2)} %  bob ${used[1].toFixed(2)} %  ` +
      `(media server ${used[2].toFixed(2)} %; ${seconds.toFixed(0)} s; alice sent ${sent.toFixed(0)} packets/s; ` +
      `audio arriving at the end: ${heard.join('/')})`,
  );
  console.log(`  alice's busiest threads: ${busiest.map(([name, pct]) => `${name} ${pct.toFixed(2)} %`).join(', ')}`);
}

/** Bursts played into the sender's microphone, timed where the listener's output lands. */
async function latency() {
  const room = 'latency';
  const sender = peer({ source: 'mic', sink: 'elsewhere' });
  const listener = peer({ source: 'silence', sink: 'speakers' });
  sender.connect(url, await token('sender', room), true);
  listener.connect(url, await token('listener', room), false);
  await listener.waitFor(playsSomeone, 'the listener plays the sender');
  await sleep(2000);
  const recording = path.join(work, 'probe.raw');
  const parec = spawn(
    'parec',
    [
      '-d',
      'probe.monitor',
      '--raw',
      '--format=s16le',
      `--rate=${RATE}`,
      '--channels=2',
      '--latency-msec=10',
      recording,
    ],
    { env: pulse.env, stdio: 'ignore' },
  );
  await sleep(500);
  const train = path.join(work, 'bursts.raw');
  fs.writeFileSync(train, burstTrain(BURSTS));
  const pacat = spawn(
    'pacat',
    ['-d', 'ref', '--raw', '--format=s16le', `--rate=${RATE}`, '--channels=1', '--latency-msec=20', train],
    { env: pulse.env, stdio: 'ignore' },
  );
  await new Promise((resolve) => pacat.once('exit', resolve));
  await sleep(1500);
  parec.kill('SIGTERM');
  await new Promise((resolve) => parec.once('exit', resolve));
  await quitAll();
  const found = onsets(fs.readFileSync(recording));
  const heard = found.map((f) => f.latencyMs).filter((x) => x !== null);
  if (heard.length === 0) {
    console.log(`latency: none of ${found.length} bursts came out`);
    return;
  }
  console.log(
    `latency, microphone → other's output     median ${pick(heard, 0.5).toFixed(0)} ms  p95 ${pick(heard, 0.95).toFixed(0)} ms  ` +
      `min ${sorted(heard)[0].toFixed(0)} ms  max ${sorted(heard).at(-1).toFixed(0)} ms  ` +
      `(${heard.length} of ${found.length} bursts out; first ${heard[0].toFixed(0)} ms)`,
  );
}

/** One process joining and leaving CYCLES times while another participant stays in the room. */
async function joinsAndLeaves() {
  const room = 'memory';
  const other = peer({ source: 'tone', sink: 'elsewhere' });
  other.connect(url, await token('other', room), true);
  await other.waitFor((s) => s.connection === 'connected', 'the other participant joins');
  const m = peer({ source: 'tone', sink: 'elsewhere' });
  const mine = await token('cycler', room);
  await sleep(1000);
  const before = memory(m.pid);
  const rows = [];
  let stopped = null;
  try {
    for (let i = 1; i <= CYCLES; i += 1) {
      m.connect(url, mine, true);
      const joinMs = await m.waitFor(hearsSomeone, `join ${i}: audio arriving`);
      await sleep(2000);
      const during = memory(m.pid);
      const leaveStart = performance.now();
      m.disconnect();
      await m.waitFor((s) => s.connection === 'disconnected', `leave ${i}`, 15_000);
      const leaveMs = performance.now() - leaveStart;
      await sleep(1000);
      rows.push({ i, joinMs, leaveMs, during, after: memory(m.pid) });
    }
  } catch (error) {
    stopped = error.message;
  }
  const left = leftovers(m.pid);
  const quitMs = await m.quit();
  await quitAll();
  const counts = (x) => `${String(x.threads).padStart(3)} ${String(x.files).padStart(3)}`;
  console.log(`memory, ${CYCLES} joins and leaves: RSS PSS (MiB) threads files; join → audio, leave → disconnected`);
  console.log(
    `  before the first join                            ${mib(before.rss)} ${mib(before.pss)} ${counts(before)}`,
  );
  for (const r of rows)
    console.log(
      `  join ${String(r.i).padStart(2)}: during ${mib(r.during.rss)} ${mib(r.during.pss)} ${counts(r.during)}` +
        `  after ${mib(r.after.rss)} ${mib(r.after.pss)} ${counts(r.after)}  | ${r.joinMs.toFixed(0)} ms, ${r.leaveMs.toFixed(0)} ms`,
    );
  if (stopped) console.log(`  stopped: ${stopped}`);
  if (rows.length < 2) throw new Error(`fewer than two joins and leaves done`);
  const first = rows[0].after;
  const last = rows.at(-1).after;
  console.log(
    `  growth after leave 1 → after leave ${rows.length}: RSS ${(last.rss - first.rss).toFixed(1)} MiB, ` +
      `PSS ${last.pss === null ? '-' : (last.pss - first.pss).toFixed(1)} MiB; ` +
      `before → after leave ${rows.length}: RSS ${(last.rss - before.rss).toFixed(1)} MiB` +
      `; quit took ${quitMs === null ? 'over 15 s (killed)' : `${quitMs.toFixed(0)} ms`}`,
  );
  const per = (key) => ((last[key] - first[key]) / (rows.length - 1)).toFixed(1);
  console.log(
    `  per join and leave: RSS ${per('rss')} MiB, PSS ${last.pss === null ? '-' : per('pss')} MiB, ` +
      `threads ${per('threads')}, files ${per('files')}`,
  );
  console.log(`  threads at the end${stopped ? ' (with the room that stopped)' : ''}: ${left.threads.join(' ')}`);
  console.log(`  open files at the end: ${left.files.join(' ')}`);
}

try {
  for (let i = 0; ; i += 1) {
    if (
      await fetch(`http://127.0.0.1:${port}/`).then(
        (r) => r.ok,
        () => false,
      )
    )
      break;
    if (i > 150) throw new Error('media server did not start');
    await sleep(200);
  }
  console.log(
    `machine: ${os.cpus().length} cores, load ${os
      .loadavg()
      .map((x) => x.toFixed(2))
      .join(' ')}`,
  );
  const only = process.env.MEDIA_CALL_ONLY; // cpu, latency or memory: one part only
  const parts = [
    ['cpu', 'call, both publishing a tone', () => callCpu('tone', 'tone', hearsSomeone)],
    ['cpu', 'call, both publishing silence', () => callCpu('silence', 'silence', playsSomeone)],
    ['latency', 'latency', latency],
    ['memory', 'joins and leaves', joinsAndLeaves],
  ];
  for (const [group, name, part] of parts) {
    if (only && only !== group) continue;
    // A failed attempt is reported and tried once more; the figures come from a whole run.
    for (let attempt = 1; attempt <= 2; attempt += 1) {
      try {
        await part();
        break;
      } catch (error) {
        console.log(`${name}: attempt ${attempt} could not complete: ${error.message}`);
        await quitAll();
      }
    }
  }
  console.log(
    `machine: load after ${os
      .loadavg()
      .map((x) => x.toFixed(2))
      .join(' ')}`,
  );
} catch (error) {
  console.log(`media call bench: could not complete: ${error.message}`);
} finally {
  for (const p of peers) await p.quit();
  server.kill('SIGTERM');
  await pulse.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
