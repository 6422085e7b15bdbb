// Realtime fan-out across processes: CLIENTS clients in one channel, a burst of broadcasts sent by
// one service process. "one process": every client on that process. "two processes": the clients
// split between it and a second process, the events reaching the second through Redis. Both
// variants run on PostgreSQL + Redis with the same clients and the same events; the figure is the
// wall-clock rate at which the clients received them all, and the CPU the service processes spent.
import crypto from 'node:crypto';
import pg from 'pg';
import { childProcesses, next } from '../support/children.mjs';

const CLIENTS = Number(process.env.CLUSTER_CLIENTS ?? 1000);
const CONNECTIONS_PER_USER = 10;
const BURST = Number(process.env.CLUSTER_BURST ?? 400);
const ROUNDS = Number(process.env.CLUSTER_ROUNDS ?? 2);
const here = new URL('.', import.meta.url);
const { start, killAll } = childProcesses(here);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withSchema(run) {
  const name = `bench_${crypto.randomBytes(4).toString('hex')}`;
  const admin = new pg.Client({ connectionString: process.env.KAVRIM_TEST_DATABASE_URL });
  await admin.connect();
  await admin.query(`CREATE SCHEMA ${name}`);
  const url = new URL(process.env.KAVRIM_TEST_DATABASE_URL);
  url.searchParams.set('options', `-c search_path=${name}`);
  try {
    return await run(url.toString(), name);
  } finally {
    await admin.query(`DROP SCHEMA ${name} CASCADE`);
    await admin.end();
  }
}

async function variant(processes) {
  return withSchema(async (databaseUrl, prefix) => {
    const common = { type: 'start', databaseUrl, redisUrl: process.env.KAVRIM_TEST_REDIS_URL, redisPrefix: prefix };
    const sender = start('host.mjs');
    sender.send({ ...common, setup: { clients: CLIENTS, connectionsPerUser: CONNECTIONS_PER_USER } });
    const first = await next(sender, 'ready');
    const hosts = [sender];
    const urls = [first.url];
    for (let i = 1; i < processes; i += 1) {
      const other = start('host.mjs');
      other.send({ ...common, channelId: first.channelId });
      urls.push((await next(other, 'ready')).url);
      hosts.push(other);
    }
    const clients = start('clients.mjs');
    clients.send({ type: 'connect', urls, tokens: first.tokens, channelId: first.channelId });
    const { count } = await next(clients, 'ready');
    let delivered = 0;
    clients.on('message', (m) => {
      if (m.type === 'count') delivered = m.delivered;
    });
    const cpu = async () => {
      const answers = await Promise.all(hosts.map((h) => (h.send({ type: 'cpu' }), next(h, 'cpu'))));
      return answers.reduce((sum, a) => sum + a.ms, 0);
    };
    const burst = async (events) => {
      const before = delivered;
      const cpuBefore = await cpu();
      const started = performance.now();
      sender.send({ type: 'burst', count: events });
      await next(sender, 'burst-done');
      while (delivered - before < events * count && performance.now() - started < 120_000) await sleep(2);
      const wallMs = performance.now() - started;
      const cpuMs = (await cpu()) - cpuBefore;
      return { got: delivered - before, expected: events * count, wallMs, cpuMs };
    };
    await burst(100);
    const r = await burst(BURST);
    for (const h of hosts) h.send({ type: 'stop' });
    clients.send({ type: 'stop' });
    await sleep(300);
    return {
      processes,
      clients: count,
      perSecond: (r.got * 1000) / r.wallMs,
      perCpuSecond: (r.got * 1000) / r.cpuMs,
      complete: r.got === r.expected,
    };
  });
}

const fmt = (n) => Math.round(n).toLocaleString('en-US');
const best = {};
const deadline = setTimeout(
  () => {
    console.error('cluster fan-out: gave up after the time limit');
    killAll();
    process.exit(0);
  },
  6 * 60 * 1000,
);
for (let round = 1; round <= ROUNDS; round += 1) {
  for (const processes of [1, 2]) {
    const r = await variant(processes);
    if (!best[processes] || r.perSecond > best[processes].perSecond) best[processes] = r;
    console.log(
      `cluster fan-out round ${round}, ${processes} process${processes > 1 ? 'es' : ''} on PostgreSQL + Redis: ` +
        `${r.clients} clients, ${fmt(r.perSecond)} deliveries/s${r.complete ? '' : ' (SOME DELIVERIES MISSING)'}, ` +
        `${fmt(r.perCpuSecond)} per service CPU-second`,
    );
  }
}
console.log(
  `cluster fan-out best: one process ${fmt(best[1].perSecond)}, two processes ${fmt(best[2].perSecond)} deliveries/s ` +
    `(${(best[2].perSecond / best[1].perSecond).toFixed(2)}x)`,
);
clearTimeout(deadline);
