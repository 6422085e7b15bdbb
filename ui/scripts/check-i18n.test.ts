import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

const script = join(import.meta.dirname, 'check-i18n.mjs');
let dir = '';

function tables(files: Record<string, object | string>, sources?: Record<string, string>) {
  dir = mkdtempSync(join(tmpdir(), 'kavrim-i18n-'));
  for (const [path, content] of Object.entries({ ...files, ...sources })) {
    mkdirSync(join(dir, path, '..'), { recursive: true });
    writeFileSync(join(dir, path), typeof content === 'string' ? content : JSON.stringify(content));
  }
  const args = sources ? [join(dir, 'locales'), join(dir, 'src')] : [dir];
  const run = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8' });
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

describe('i18n check of the interface code', () => {
  const locales = {
    'locales/en/a.json': { auth: { login: 'Login' } },
    'locales/tr/a.json': { auth: { login: 'Giriş Yap' } },
  };
  const clean = [
    "import { t } from 'i18n';",
    'export const A = () => (',
    "  <div title={t('auth.login')} aria-label={busy ? t('auth.login') : ''} className=\"x\">",
    "    {t('auth.login')} {'← '} × 42 % <b>Kavrim</b> {provider === 'google' ? 'Google' : 'Steam'}",
    '    <span data-testid="some-id">{`${count}`}</span> {t(`errors.${code}`, \'\')}',
    '  </div>',
    ');',
  ].join('\n');

  it('passes code that takes every text from a key, and ignores tests, symbols and names', () => {
    const r = tables(locales, {
      'src/A.tsx': clean,
      'src/A.test.tsx': 'export const T = () => <p>Sadece test</p>;',
      'src/b.ts': "toast.error(t('auth.login'));",
    });
    expect(r.out).toContain('2 source files clean');
    expect(r.code).toBe(0);
  });

  it.each([
    ['JSX text', 'export const A = () => <p>SUNUCULAR</p>;', 'fixed text "SUNUCULAR"'],
    ['a text in braces', "export const A = () => <p>{ok ? 'Evet' : t('auth.login')}</p>;", 'fixed text "Evet"'],
    ['a placeholder', 'export const A = () => <input placeholder="E-posta" />;', 'fixed text "E-posta"'],
    ['an aria-label', "export const A = () => <i aria-label={'code'} />;", 'fixed text "code"'],
    ['a toast', 'export const f = (name: string) => toast.info(`${name} ekran paylaşıyor`);', 'fixed text'],
    [
      'a key English lacks',
      "export const A = () => <p>{t('auth.logout')}</p>;",
      'key "auth.logout" is missing in English and Turkish',
    ],
    ['a Trans key', 'export const A = () => <Trans i18nKey="register.terms" />;', 'key "register.terms"'],
  ])('fails on %s', (_name, code, message) => {
    const file = code.includes('toast') ? 'src/a.ts' : 'src/A.tsx';
    const r = tables(locales, { [file]: code });
    expect(r.code).toBe(1);
    expect(r.out).toContain(message);
  });
});
