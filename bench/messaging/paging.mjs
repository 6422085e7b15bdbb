// Paging a channel of ROWS messages through the real service (GET /channels/{id}/messages over
// HTTP, 50 per page): the newest page, a page in the middle and the oldest page by cursor, and
// catching up forward from a message near the top and near the bottom. Each position is asked
// REPEAT times; p50/p99 are printed with the database's plan of the query. On PostgreSQL when
// KAVRIM_DATABASE_URL is set (a byte-order database), else SQLite in a temporary data folder.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CompiledQuery } from 'kysely';

const ROWS = Number(process.env.PAGING_ROWS ?? 100_000);
const REPEAT = Number(process.env.PAGING_REPEAT ?? 200);
process.env.KAVRIM_LOG = '0';
const dist = new URL('../../service/dist/src/', import.meta.url);
const { loadConfig } = await import(new URL('config.js', dist).href);
const { startService } = await import(new URL('server.js', dist).href);

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-pagebench-'));
const config = { ...loadConfig(process.env), port: 0, dataDir, uiDir: null, dev: false, redisUrl: null };
const svc = await startService(config);
const db = svc.app.db;

const now = Date.UTC(2026, 0, 1);
const author = { id: crypto.randomUUID(), email: 'pager@example.test', username: 'pager' };
const iso = new Date(now).toISOString();
await db
  .insertInto('users')
  .values({ ...author, created_at: iso, updated_at: iso })
  .execute();
const serverId = crypto.randomUUID();
const channelId = crypto.randomUUID();
await db
  .insertInto('servers')
  .values({ id: serverId, name: 'Paging', owner_id: author.id, created_at: iso, updated_at: iso })
  .execute();
await db
  .insertInto('server_members')
  .values({ id: crypto.randomUUID(), server_id: serverId, user_id: author.id, joined_at: iso })
  .execute();
await db
  .insertInto('channels')
  .values({ id: channelId, server_id: serverId, name: 'history', type: 'TEXT', created_at: iso, updated_at: iso })
  .execute();
// A second channel of the same size around it, so the index must pick one channel's rows.
const otherId = crypto.randomUUID();
await db
  .insertInto('channels')
  .values({ id: otherId, server_id: serverId, name: 'other', type: 'TEXT', created_at: iso, updated_at: iso })
  .execute();

const ids = [];
for (const channel of [channelId, otherId]) {
  for (let start = 1; start <= ROWS; start += 1000) {
    const rows = [];
    for (let seq = start; seq < start + 1000 && seq <= ROWS; seq++) {
      const id = crypto.randomUUID();
      if (channel === channelId) ids[seq] = id;
      rows.push({
        id,
        channel_id: channel,
        seq,
        user_id: author.id,
        content: `message ${seq}: gg, who is up for another ranked game tonight?`,
        created_at: new Date(now + seq * 1000).toISOString(),
      });
    }
    await db.insertInto('messages').values(rows).execute();
  }
  await db.insertInto('channel_message_counters').values({ channel_id: channel, last_seq: ROWS }).execute();
}

const { accessToken } = await svc.app.sessions.open(author.id);
const cursorBefore = (seq) => Buffer.from(`m${seq}`).toString('base64url');

async function timed(query) {
  const times = [];
  let body;
  // The first 20 answers warm the caches and are not counted.
  for (let i = -20; i < REPEAT; i++) {
    const started = performance.now();
    const res = await fetch(`${svc.url}/api/v1/channels/${channelId}/messages?${query}`, {
      headers: { authorization: `Bearer ${accessToken}` },
    });
    body = await res.json();
    if (i >= 0) times.push(performance.now() - started);
    if (res.status !== 200 || body.messages.length !== 50) throw new Error(`${query}: ${res.status}`);
  }
  times.sort((a, b) => a - b);
  return { p50: times[Math.floor(times.length / 2)], p99: times[Math.floor(times.length * 0.99)], body };
}

const cases = [
  ['newest page (top)', 'limit=50'],
  ['older page from the middle', `limit=50&cursor=${cursorBefore(ROWS / 2)}`],
  ['oldest page (bottom)', `limit=50&cursor=${cursorBefore(51)}`],
  ['forward from near the bottom', `limit=50&after=${ids[1]}`],
  ['forward from near the top', `limit=50&after=${ids[ROWS - 60]}`],
];
const backend = config.databaseUrl ? 'PostgreSQL' : 'SQLite';
console.log(
  `${backend}: channel of ${ROWS.toLocaleString('en')} messages (and another of the same size), 50 per page, ${REPEAT} requests each`,
);
for (const [name, query] of cases) {
  const { p50, p99 } = await timed(query);
  console.log(`  ${name.padEnd(30)} p50 ${p50.toFixed(2)} ms  p99 ${p99.toFixed(2)} ms`);
}

const plan = db
  .selectFrom('messages')
  .selectAll()
  .where('channel_id', '=', channelId)
  .where('seq', '<', 51)
  .orderBy('seq', 'desc')
  .limit(51)
  .compile();
const prefix = config.databaseUrl ? 'EXPLAIN ' : 'EXPLAIN QUERY PLAN ';
const { rows } = await db.executeQuery(CompiledQuery.raw(prefix + plan.sql, [...plan.parameters]));
console.log(`  plan of the bottom page: ${rows.map((r) => r.detail ?? r['QUERY PLAN']).join(' | ')}`);

await svc.close();
fs.rmSync(dataDir, { recursive: true, force: true });
