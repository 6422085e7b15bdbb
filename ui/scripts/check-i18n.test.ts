import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

const script = join(import.meta.dirname, 'check-i18n.mjs');
let dir = '';

function tables(files: Record<string, object | string>) {
  dir = mkdtempSync(join(tmpdir(), 'kavrim-i18n-'));
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(dir, path, '..'), { recursive: true });
    writeFileSync(join(dir, path), typeof content === 'string' ? content : JSON.stringify(content));
  }
  const run = spawnSync(process.execPath, [script, dir], { encoding: 'utf8' });
  return { code: run.status, out: run.stdout + run.stderr };
}

afterEach(() => rmSync(dir, { recursive: true, force: true }));

describe('i18n check', () => {
  it('passes when Turkish is complete and others only have gaps', () => {
    const r = tables({
      'en/common.json': { common: { a: 'A', b: 'B' } },
      'en/nav.json': { nav: { home: 'Home' } },
      'tr/common.json': { common: { a: 'A', b: 'B' }, nav: { home: 'Ana Sayfa' } },
      'de/common.json': { common: { a: 'A' } },
    });
    expect(r.code).toBe(0);
    expect(r.out).toContain('3 English keys');
  });

  it.each([
    ['a key missing in Turkish', { 'tr/common.json': { common: { a: 'A' } } }, 'tr: missing "common.b"'],
    [
      'a key no English file has',
      { 'tr/common.json': { common: { a: 'A', b: 'B' } }, 'fr/x.json': { common: { typo: 'x' } } },
      'fr: "common.typo"',
    ],
    ['a broken file', { 'tr/common.json': '{"common": ' }, 'tr/common.json'],
  ])('fails on %s', (_name, files, message) => {
    const r = tables({ 'en/common.json': { common: { a: 'A', b: 'B' } }, ...files });
    expect(r.code).toBe(1);
    expect(r.out).toContain(message);
  });
});
