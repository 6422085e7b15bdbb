// Paging and send latency on PostgreSQL beside SQLite, through the service's own storage layer
// (Kysely, the same migrations). A channel of ROWS messages is paged through newest first with a
// keyset cursor (created_at, id), PAGE rows at a time, as a message history would be; a "send" is an
// insert and the read of the new row that announcing it takes. Both databases hold the same rows,
// and the page sequences are compared: they must be identical.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import pg from 'pg';
import { sql } from 'kysely';

const ROWS = Number(process.env.PAGING_ROWS ?? 20_000);
const PAGE = 50;
const SENDS = Number(process.env.PAGING_SENDS ?? 1000);
const dist = new URL('../../service/dist/src/', import.meta.url);
const { openDatabase, migrateToLatest } = await import(new URL('storage/database.js', dist).href);

const channelId = crypto.randomUUID();
const base = Date.UTC(2026, 0, 1);
// Several messages share a millisecond, so the id decides their order: the cursor must hold both.
const rows = Array.from({ length: ROWS }, (_, i) => ({
  id: crypto.randomUUID(),
  channel_id: channelId,
  author_id: 'author',
  content: `message ${i}: gg, who is up for another ranked game tonight?`,
  created_at: new Date(base + Math.floor(i / 3)).toISOString(),
}));

async function prepare(db) {
  await migrateToLatest(db);
  await db.schema
    .createTable('bench_messages')
    .addColumn('id', 'text', (c) => c.primaryKey())
    .addColumn('channel_id', 'text', (c) => c.notNull())
    .addColumn('author_id', 'text', (c) => c.notNull())
    .addColumn('content', 'text', (c) => c.notNull())
    .addColumn('created_at', 'text', (c) => c.notNull())
    .execute();
  await db.schema
    .createIndex('bench_messages_page')
    .on('bench_messages')
    .columns(['channel_id', 'created_at', 'id'])
    .execute();
  for (let i = 0; i < rows.length; i += 500)
    await db
      .insertInto('bench_messages')
      .values(rows.slice(i, i + 500))
      .execute();
}

function page(db, cursor) {
  let query = db
    .selectFrom('bench_messages')
    .selectAll()
    .where('channel_id', '=', channelId)
    .orderBy('created_at', 'desc')
    .orderBy('id', 'desc')
    .limit(PAGE);
  if (cursor) {
    query = query.where(({ eb, refTuple, tuple }) =>
      eb(refTuple('created_at', 'id'), '<', tuple(cursor.created_at, cursor.id)),
    );
  }
  return query.execute();
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

async function measure(name, db) {
  await prepare(db);
  // One warm pass, then the timed one.
  const order = [];
  let pageTimes = [];
  for (const pass of ['warm', 'timed']) {
    const times = [];
    let cursor = null;
    order.length = 0;
    for (;;) {
      const started = performance.now();
      const got = await page(db, cursor);
      times.push(performance.now() - started);
      if (got.length === 0) break;
      order.push(...got.map((r) => r.id));
      cursor = got.at(-1);
    }
    if (pass === 'timed') pageTimes = times;
  }
  // The floor: one query that reads nothing, i.e. the cost of asking the database at all.
  const trivial = [];
  for (let i = 0; i < 500; i += 1) {
    const started = performance.now();
    await sql`SELECT 1`.execute(db);
    trivial.push(performance.now() - started);
  }
  const sends = [];
  for (let i = 0; i < SENDS; i += 1) {
    const id = crypto.randomUUID();
    const started = performance.now();
    await db
      .insertInto('bench_messages')
      .values({ id, channel_id: channelId, author_id: 'author', content: 'hi', created_at: new Date().toISOString() })
      .execute();
    await db.selectFrom('bench_messages').selectAll().where('id', '=', id).executeTakeFirstOrThrow();
    sends.push(performance.now() - started);
  }
  await db.destroy();
  return {
    name,
    order,
    pageMedian: percentile(pageTimes, 50),
    pageP95: percentile(pageTimes, 95),
    sendMedian: percentile(sends, 50),
    sendP95: percentile(sends, 95),
    trivialMedian: percentile(trivial, 50),
  };
}

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavrim-paging-'));
const schema = `bench_${crypto.randomBytes(4).toString('hex')}`;
const admin = new pg.Client({ connectionString: process.env.KAVRIM_TEST_DATABASE_URL });
await admin.connect();
await admin.query(`CREATE SCHEMA ${schema}`);
const url = new URL(process.env.KAVRIM_TEST_DATABASE_URL);
url.searchParams.set('options', `-c search_path=${schema}`);
try {
  const sqlite = await measure('SQLite', openDatabase(dataDir));
  const postgres = await measure('PostgreSQL', openDatabase({ dataDir, databaseUrl: url.toString(), poolSize: 4 }));
  const expected = [...rows]
    .sort((a, b) => (a.created_at === b.created_at ? (a.id < b.id ? 1 : -1) : a.created_at < b.created_at ? 1 : -1))
    .map((r) => r.id);
  const fmt = (ms) => `${ms.toFixed(2)} ms`;
  for (const r of [sqlite, postgres]) {
    const same = r.order.length === expected.length && r.order.every((id, i) => id === expected[i]);
    console.log(
      `paging ${r.name}: ${ROWS} messages in pages of ${PAGE}, page median ${fmt(r.pageMedian)}, p95 ${fmt(r.pageP95)}; ` +
        `send (insert + read back) median ${fmt(r.sendMedian)}, p95 ${fmt(r.sendP95)}; ` +
        `an empty query ${fmt(r.trivialMedian)}; ` +
        `order ${same ? 'as expected' : 'DIFFERENT FROM BYTE ORDER'}`,
    );
  }
  console.log(
    `paging PostgreSQL / SQLite: page median ${(postgres.pageMedian / sqlite.pageMedian).toFixed(2)}x, ` +
      `send median ${(postgres.sendMedian / sqlite.sendMedian).toFixed(2)}x`,
  );
} finally {
  await admin.query(`DROP SCHEMA ${schema} CASCADE`);
  await admin.end();
  fs.rmSync(dataDir, { recursive: true, force: true });
}
