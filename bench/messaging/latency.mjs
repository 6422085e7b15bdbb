// Send-to-deliver latency in one channel with MEMBERS connected members: the service in one
// process, the members' connections in another, the sender here. Each message is a real
// POST /channels/{id}/messages (stored, then broadcast as "message:new" to the channel's room);
// a delivery's latency runs from just before the POST to the member's connection reading the event.
// Messages go out at RATE per second, one at a time; figures are printed, never asserted.
import { fork } from 'node:child_process';

const MEMBERS = Number(process.env.MSG_MEMBERS ?? 1000);
const MESSAGES = Number(process.env.MSG_SENDS ?? 200);
const RATE = Number(process.env.MSG_RATE ?? 10);
const here = new URL('.', import.meta.url);
const now = () => performance.timeOrigin + performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const children = [];
const deadline = setTimeout(() => {
  console.error('latency: gave up after the time limit');
  for (const c of children) c.kill('SIGKILL');
  process.exit(0);
}, 8 * 60_000);

function start(file) {
  const child = fork(new URL(file, here), [], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  children.push(child);
  return child;
}
function next(child, type) {
  return new Promise((resolve) => {
    const on = (msg) => {
      if (msg.type === type) {
        child.off('message', on);
        resolve(msg);
      }
    };
    child.on('message', on);
  });
}
const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const ms = (v) => `${v.toFixed(1)} ms`;

const host = start('host.mjs');
host.send({ members: MEMBERS });
const setup = await next(host, 'ready');
const clients = start('clients.mjs');
clients.send({ type: 'connect', url: setup.url, tokens: setup.tokens, channelId: setup.channelId });
const { count } = await next(clients, 'ready');

async function post(i) {
  const started = now();
  const res = await fetch(`${setup.url}/api/v1/channels/${setup.channelId}/messages`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${setup.tokens[i % setup.tokens.length]}` },
    body: JSON.stringify({ content: `t=${started}` }),
  });
  if (res.status !== 200) throw new Error(`send answered ${res.status}`);
  await res.arrayBuffer();
  return now() - started;
}

// Warm-up (not counted), then the timed messages at a steady rate.
for (let i = 0; i < 20; i++) await post(i);
await sleep(1000);
clients.send({ type: 'collect' });
await next(clients, 'latencies');

const answers = [];
const gap = 1000 / RATE;
const begin = now();
for (let i = 0; i < MESSAGES; i++) {
  const due = begin + i * gap;
  if (due > now()) await sleep(due - now());
  answers.push(await post(i));
}
for (let waited = 0; waited < 10_000; waited += 100) {
  clients.send({ type: 'count' });
  if ((await next(clients, 'count')).delivered >= MESSAGES * count) break;
  await sleep(100);
}
clients.send({ type: 'collect' });
const { values } = await next(clients, 'latencies');
const deliveries = values.sort((a, b) => a - b);
const posts = answers.sort((a, b) => a - b);

console.log(`messages: ${MESSAGES} at ${RATE}/s into one channel, ${count} members connected and joined`);
console.log(`deliveries: ${deliveries.length} of ${MESSAGES * count}`);
console.log(
  `send-to-deliver: p50 ${ms(pct(deliveries, 50))}, p99 ${ms(pct(deliveries, 99))}, max ${ms(deliveries.at(-1))}`,
);
console.log(`POST answer (stored and announced): p50 ${ms(pct(posts, 50))}, p99 ${ms(pct(posts, 99))}`);
clients.send({ type: 'stop' });
host.kill('SIGTERM');
clearTimeout(deadline);
