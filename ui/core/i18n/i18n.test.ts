import { beforeEach, describe, expect, it } from 'vitest';
import { createSettingsStore } from '../settings';
import { followLanguageSetting } from './followSetting';
import { changeLanguage, currentLanguage, i18n, initI18n, t } from './i18n';
import { startLanguage } from './languages';
import { loadTables, mergeTrees, tablesFromModules } from './resources';

describe('start language', () => {
  it.each<[string, Record<string, unknown>, string | undefined, string]>([
    ['a picked language wins over the system', { _languageChosen: true, language: 'de' }, 'en-US', 'de'],
    ['a stored language that was not picked is ignored', { language: 'de' }, 'tr-TR', 'tr'],
    ['a Turkish system starts in Turkish', {}, 'tr-TR', 'tr'],
    ['the first two letters decide, lower-cased', {}, 'AZ', 'az'],
    ['a Japanese system starts in English', {}, 'ja-JP', 'en'],
    ['no system language starts in English', {}, undefined, 'en'],
    ['a picked code outside the six still selects it', { _languageChosen: true, language: 'xx' }, 'fr', 'xx'],
    ['a picked but empty language falls to the system', { _languageChosen: true, language: '' }, 'ru-RU', 'ru'],
  ])('%s', (_name, stored, system, expected) => {
    expect(startLanguage(stored, system)).toBe(expected);
  });
});

describe('resolving keys', () => {
  beforeEach(() => {
    initI18n('de', {
      en: {
        common: { error: 'Something went wrong', hello: 'Hello {{name}}' },
        matchmaking: { playersInQueue: '{{count}} players in queue' },
        server: { createServer: 'Create Server' },
      },
      de: { common: { error: 'Etwas ist schiefgelaufen', hello: 'Hallo {{name}}' } },
    });
  });

  it('takes the current language, then English, then the default text, then the key', () => {
    expect(t('common.error')).toBe('Etwas ist schiefgelaufen');
    expect(t('server.createServer')).toBe('Create Server');
    expect(t('auth.welcomeBack', 'Tekrar hoş geldin')).toBe('Tekrar hoş geldin');
    expect(t('auth.welcomeBack')).toBe('auth.welcomeBack');
  });

  it('interpolates values without HTML escaping', () => {
    expect(t('common.hello', { name: '<b>Ada & Bob</b>' })).toBe('Hallo <b>Ada & Bob</b>');
    expect(t('missing.key', 'Merhaba {{name}}', { name: '<i>x</i>' })).toBe('Merhaba <i>x</i>');
  });

  it('uses one text for every count', () => {
    changeLanguage('en');
    expect(t('matchmaking.playersInQueue', { count: 1 })).toBe('1 players in queue');
  });

  it('resolves everything through English for a code outside the six', () => {
    changeLanguage('xx');
    expect(t('common.error')).toBe('Something went wrong');
  });
});

describe('following the language setting', () => {
  it('switches when the user picks a language, also the one the setting already named, and not on other changes', () => {
    localStorage.clear();
    initI18n('tr', {
      en: { nav: { home: 'Home' } },
      tr: { nav: { home: 'Ana Sayfa' } },
      de: { nav: { home: 'Startseite' } },
    });
    const store = createSettingsStore();
    const stop = followLanguageSetting(store);
    store.getState().setTheme('light');
    expect(currentLanguage()).toBe('tr');
    // A Turkish system with the setting still at "en": picking English must leave Turkish.
    store.getState().setLanguage('en');
    expect(i18n.t('nav.home')).toBe('Home');
    store.getState().setLanguage('de');
    expect(i18n.t('nav.home')).toBe('Startseite');
    stop();
    store.getState().setLanguage('tr');
    expect(currentLanguage()).toBe('de');
  });
});

describe('shipped tables', () => {
  it('merges every file of a language into one tree', () => {
    const tables = tablesFromModules({
      '../../locales/en/a.json': { default: { common: { a: 'A' } } },
      '../../locales/en/b.json': { default: { common: { b: 'B' }, nav: { home: 'Home' } } },
      '../../locales/tr/a.json': { default: { common: { a: 'Aa' } } },
    });
    expect(tables).toEqual({ en: { common: { a: 'A', b: 'B' }, nav: { home: 'Home' } }, tr: { common: { a: 'Aa' } } });
    expect(mergeTrees({ x: { y: '1' } }, { x: { z: '2' } })).toEqual({ x: { y: '1', z: '2' } });
  });

  it('hold the six languages with the quoted English texts', () => {
    const tables = loadTables();
    expect(Object.keys(tables).sort()).toEqual(['az', 'de', 'en', 'fr', 'ru', 'tr']);
    initI18n('en', tables);
    expect(t('common.loading')).toBe('Loading...');
    expect(t('common.error')).toBe('Something went wrong');
    expect(t('common.offline')).toBe('No connection. Check your internet.');
    expect(t('nav.matchmaking')).toBe('Find Team');
    expect(t('server.createServer')).toBe('Create Server');
    expect(t('time.minutesAgo', { count: 5 })).toBe('5m ago');
  });
});
