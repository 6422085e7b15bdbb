// Fan-out benchmark: deliveries to CLIENTS connected clients in one room, the real service
// (authenticated clients joined through "channel:join", broadcast through app.realtime) side by
// side with a bare Socket.IO broadcast; then the sender's memory when asked for twice the rate it
// sustained. Loopback only; every phase is bounded in time and the whole run stops by itself.
//
// A burst is sent flat out; the wall clock runs until the clients have counted every delivery, and
// the sending process reports the CPU time it spent until nothing was left to write. "Per
// CPU-second" is thus the sender's cost per delivery whatever else the machine is doing; the
// wall-clock rate also depends on how fast the client process reads, which on a two-core machine
// shares the CPU with the sender.
import { childProcesses, next } from '../support/children.mjs';

const CLIENTS = Number(process.env.FANOUT_CLIENTS ?? 1000);
const CONNECTIONS_PER_USER = Number(process.env.FANOUT_CONNECTIONS_PER_USER ?? 10);
const BURST_EVENTS = Number(process.env.FANOUT_BURST ?? 600);
const WARMUP_EVENTS = 200;
const OVERLOAD_MS = Number(process.env.FANOUT_OVERLOAD_MS ?? 8000);
const DEADLINE_MS = 8 * 60 * 1000;

const here = new URL('.', import.meta.url);
// The memory figure after overload is taken after a full collection: what stays, not what waits for GC.
const { start, killAll } = childProcesses(here, { execArgv: ['--expose-gc'] });
const deadline = setTimeout(() => {
  console.error('fanout: gave up after the time limit');
  killAll();
  process.exit(0);
}, DEADLINE_MS);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function runVariant(name, hostFile) {
  const host = start(hostFile);
  const clients = start('clients.mjs');
  host.send({ type: 'setup', clients: CLIENTS, connectionsPerUser: CONNECTIONS_PER_USER });
  const setup = await next(host, 'ready');
  clients.send({ type: 'connect', url: setup.url, tokens: setup.tokens, channelId: setup.channelId });
  const ready = await next(clients, 'ready');

  let delivered = 0;
  let alive = ready.count;
  clients.on('message', (msg) => {
    if (msg.type === 'count') {
      delivered = msg.delivered;
      alive = msg.alive;
    }
  });

  // The sender sends a burst flat out and times itself until everything is written; the clients'
  // count confirms every delivery arrived.
  const burst = async (count) => {
    const before = delivered;
    const expected = count * alive;
    const started = performance.now();
    host.send({ type: 'burst', count });
    const done = await next(host, 'burst-done');
    while (delivered - before < expected && performance.now() - started < 120_000) await sleep(2);
    const wallMs = performance.now() - started;
    const got = delivered - before;
    return {
      perSecond: (got * 1000) / wallMs,
      perCpuSecond: (got * 1000) / done.cpuMs,
      senderCpu: done.cpuMs / wallMs,
      complete: got === expected,
    };
  };
  await burst(WARMUP_EVENTS);
  const { perSecond, perCpuSecond, senderCpu, complete } = await burst(BURST_EVENTS);
  const baseline = await new Promise((resolve) => {
    host.send({ type: 'mem' });
    next(host, 'mem').then(resolve);
  });

  // Open loop at twice the sustained event rate.
  await sleep(500);
  const eventRate = Math.round((2 * perSecond) / Math.max(alive, 1));
  const overloadStart = delivered;
  host.send({ type: 'rate', perSecond: eventRate, ms: OVERLOAD_MS });
  const rated = await next(host, 'rated');
  const overloadDelivered = delivered - overloadStart;

  host.send({ type: 'stop' });
  clients.send({ type: 'stop' });
  await sleep(300);
  return {
    name,
    clients: ready.count,
    perSecond,
    perCpuSecond,
    senderCpu,
    complete,
    baselineRssMiB: baseline.rss / 2 ** 20,
    overload: {
      eventRate,
      emitted: rated.emitted,
      deliveredPerSecond: (overloadDelivered * 1000) / (OVERLOAD_MS + 1000),
      peakRssMiB: rated.peakRss / 2 ** 20,
      peakHeapMiB: rated.peakHeap / 2 ** 20,
      lastRssMiB: rated.samples.at(-1).rss / 2 ** 20,
      retainedHeapMiB: rated.samples.at(-1).heap / 2 ** 20,
      droppedSlowConsumers: rated.droppedSlowConsumers,
      backlog: rated.backlog,
      clientsLeft: alive,
    },
  };
}

const fmt = (n) => Math.round(n).toLocaleString('en-US');
const ROUNDS = Number(process.env.FANOUT_ROUNDS ?? 2);
const best = { bare: null, service: null };
// Rounds alternate the two senders so that a busy moment on the machine does not favour one of them.
for (let round = 1; round <= ROUNDS; round += 1) {
  for (const [key, name, file] of [
    ['bare', 'bare socket.io', 'bareHost.mjs'],
    ['service', 'kavrim service', 'serviceHost.mjs'],
  ]) {
    const r = await runVariant(name, file);
    if (!best[key] || r.perCpuSecond > best[key].perCpuSecond) best[key] = r;
    console.log(
      `fanout round ${round} ${name}: ${r.clients} clients, ${fmt(r.perSecond)} deliveries/s sustained ` +
        `${r.complete ? '' : '(SOME DELIVERIES MISSING) '}` +
        `(sender busy ${Math.round(r.senderCpu * 100)}% of a core, ${fmt(r.perCpuSecond)} per CPU-second); ` +
        `at ${fmt(r.overload.eventRate)} events/s (2x): ${fmt(r.overload.deliveredPerSecond)} deliveries/s, ` +
        `RSS ${fmt(r.baselineRssMiB)} MiB before, peak ${fmt(r.overload.peakRssMiB)} MiB, ` +
        `heap peak ${fmt(r.overload.peakHeapMiB)} MiB, heap retained after it ${fmt(r.overload.retainedHeapMiB)} MiB` +
        (r.overload.droppedSlowConsumers !== undefined
          ? `, slow consumers dropped ${r.overload.droppedSlowConsumers}, clients left ${r.overload.clientsLeft}, ` +
            `backlog at the end ${fmt(r.overload.backlog.packets)} packets + ${fmt(r.overload.backlog.bytes / 2 ** 20)} MiB`
          : ''),
    );
  }
}
console.log(
  `fanout best: bare ${fmt(best.bare.perCpuSecond)}, service ${fmt(best.service.perCpuSecond)} deliveries per sender ` +
    `CPU-second (${(best.service.perCpuSecond / best.bare.perCpuSecond).toFixed(2)}x); ` +
    `wall clock ${fmt(best.bare.perSecond)} vs ${fmt(best.service.perSecond)} deliveries/s ` +
    `(${(best.service.perSecond / best.bare.perSecond).toFixed(2)}x)`,
);
clearTimeout(deadline);
