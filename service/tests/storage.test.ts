import crypto from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Kysely } from 'kysely';
import { startTestService, type TestService } from './harness.js';
import { beforeCursor, decodeCursor, encodeCursor, type Cursor } from '../src/storage/paging.js';
import { checkCollation, isUniqueViolation, uniqueViolationTarget } from '../src/storage/dialect.js';
import { newUserRow } from '../src/auth/users.js';

// Runs on SQLite and, in make test-service-cluster, on PostgreSQL: the answers must be the same.

interface Probe {
  probe: { id: string; channel: string; at: string };
}

let svc: TestService;
let db: Kysely<Probe>;

beforeAll(async () => {
  svc = await startTestService();
  db = svc.app.db as unknown as Kysely<Probe>;
  await db.schema
    .createTable('probe')
    .addColumn('id', 'text', (c) => c.primaryKey())
    .addColumn('channel', 'text', (c) => c.notNull())
    .addColumn('at', 'text', (c) => c.notNull())
    .execute();
  await db.schema.createIndex('probe_page').on('probe').columns(['channel', 'at', 'id']).execute();
});

afterAll(async () => {
  await svc.close();
});

const byteOrderDesc = (a: { at: string; id: string }, b: { at: string; id: string }): number =>
  a.at === b.at
    ? Buffer.compare(Buffer.from(b.id), Buffer.from(a.id))
    : Buffer.compare(Buffer.from(b.at), Buffer.from(a.at));

describe('storage on either database', () => {
  it('pages newest first by (time, id) in byte order, with ties on the time decided by the id', async () => {
    // Ids a language collation would sort differently: case, punctuation, digits.
    const ids = ['a-b', 'aB', 'Ab', 'a_b', 'a.b', 'ab', 'AB', 'a1', 'a10', 'a2', 'Zz', 'zz', 'z-', 'é', 'e'];
    const base = Date.UTC(2026, 0, 1);
    const rows = ids.map((id, i) => ({ id, channel: 'c', at: new Date(base + (i % 4)).toISOString() }));
    await db.insertInto('probe').values(rows).execute();

    const seen: string[] = [];
    let cursor: Cursor | null = null;
    for (let pages = 0; pages < 10; pages += 1) {
      let query = db
        .selectFrom('probe')
        .selectAll()
        .where('channel', '=', 'c')
        .orderBy('at', 'desc')
        .orderBy('id', 'desc')
        .limit(4);
      if (cursor) {
        const after: Cursor = cursor;
        query = query.where((eb) => beforeCursor(eb, 'at', 'id', after));
      }
      const page = await query.execute();
      if (page.length === 0) break;
      seen.push(...page.map((r) => r.id));
      const last = page.at(-1)!;
      cursor = decodeCursor(encodeCursor({ at: last.at, id: last.id }));
    }
    expect(seen).toEqual([...rows].sort(byteOrderDesc).map((r) => r.id));
  });

  it('answers counts as numbers', async () => {
    const row = await db
      .selectFrom('probe')
      .select((eb) => eb.fn.countAll().as('n'))
      .executeTakeFirstOrThrow();
    expect(typeof row.n).toBe('number');
  });

  it('refuses a second account whose e-mail differs only in letter case, as a recognisable unique violation', async () => {
    const now = new Date().toISOString();
    const user = (email: string, username: string) =>
      newUserRow({ id: crypto.randomUUID(), email, username, display_name: null, password_hash: null }, now);
    await svc.app.db.insertInto('users').values(user('Case@Example.test', 'casefirst')).execute();
    const err = await svc.app.db
      .insertInto('users')
      .values(user('case@example.TEST', 'casesecond'))
      .execute()
      .then(
        () => null,
        (e: unknown) => e,
      );
    expect(isUniqueViolation(err)).toBe(true);
    expect(uniqueViolationTarget(err)).toMatch(/email/);
    expect(isUniqueViolation(new Error('UNIQUE constraint failed'))).toBe(false);
  });
});

describe('cursors and collations', () => {
  it.each([
    ['not base64 json'],
    [Buffer.from('{"a":1}').toString('base64url')],
    [Buffer.from('[1,2]').toString('base64url')],
  ])('reads a made-up cursor %s as none', (text) => {
    expect(decodeCursor(text)).toBeNull();
  });

  it.each([
    ['C', true],
    ['POSIX', true],
    ['C.UTF-8', true],
    ['en_US.UTF-8', false],
    ['tr_TR.UTF-8', false],
  ])('accepts the database collation %s: %s', (collation, fine) => {
    expect(checkCollation(collation) === null).toBe(fine);
  });
});
