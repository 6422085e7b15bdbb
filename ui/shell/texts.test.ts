import { describe, expect, it } from 'vitest';
import { LANGUAGE_CODES } from '../core/i18n';
import { loadTables, type TextTree } from '../core/i18n/resources';

/** The shell's fixed texts: the Turkish table keeps them word for word. */
const QUOTED_TURKISH: [key: string, turkish: string][] = [
  ['splash.checking', 'Güncellemeler kontrol ediliyor...'],
  ['splash.downloading', 'Güncelleme indiriliyor...'],
  ['splash.installing', 'Güncelleme yükleniyor...'],
  ['splash.launching', 'Başlatılıyor...'],
  ['splash.failed', 'Bağlantı hatası, devam ediliyor...'],
  ['rail.river', 'River'],
  ['rail.game', 'Oyun'],
  ['rail.shop', 'Mağaza'],
  ['rail.servers', 'SUNUCULAR'],
  ['rail.memberCount', '{{count}} üye'],
  ['dialog.alertTitle', 'Bilgi'],
  ['dialog.confirmTitle', 'Onay'],
  ['dialog.promptTitle', 'Giriş'],
  ['common.ok', 'Tamam'],
  ['common.yes', 'Evet'],
  ['common.no', 'Hayır'],
  ['common.cancel', 'İptal'],
  ['bottomBar.screenShareStarted', '{{name}} ekran paylaşıyor'],
  ['auth.signingIn', 'Giriş yapılıyor...'],
  ['auth.welcomeBack', 'Tekrar hosgeldin'],
];

/** Names that read the same in every language. */
const NAMES = new Set(['rail.river']);

const tables = loadTables();
const lookup = (language: string, key: string): unknown =>
  key.split('.').reduce<unknown>((tree, name) => (tree as TextTree | undefined)?.[name], tables[language]);

describe('shell texts', () => {
  it.each(QUOTED_TURKISH)('"%s" is "%s" in Turkish and translated in the other five', (key, turkish) => {
    expect(lookup('tr', key)).toBe(turkish);
    for (const language of LANGUAGE_CODES.filter((l) => l !== 'tr')) {
      const text = lookup(language, key);
      expect(typeof text === 'string' && text.length > 0, `${language} ${key}`).toBe(true);
      if (language === 'en' && !NAMES.has(key)) expect(text, `${language} ${key}`).not.toBe(turkish);
    }
  });
});
