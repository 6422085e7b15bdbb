import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { startLanguage } from './languages';
import { loadTables, type TextTree } from './resources';
import { readStoredSettings } from '../settings/settingsStorage';

export const i18n = i18next.createInstance();

/** Sets up the shared instance; the tables default to the shipped ones. Safe to call again in tests. */
export function initI18n(language: string, tables: Record<string, TextTree> = loadTables()): void {
  const resources = Object.fromEntries(Object.entries(tables).map(([code, tree]) => [code, { translation: tree }]));
  if (!i18n.isInitialized) i18n.use(initReactI18next);
  void i18n.init({
    lng: language,
    resources,
    fallbackLng: 'en',
    initAsync: false,
    keySeparator: '.',
    nsSeparator: false,
    // Values go in as they are; texts carrying HTML are sanitized where they are shown.
    interpolation: { escapeValue: false },
    returnNull: false,
    showSupportNotice: false,
    react: { useSuspense: false },
  });
}

/** Picks the start language from the stored record and the system, then loads every table. */
export function initI18nForPage(): void {
  const system = typeof navigator === 'undefined' ? undefined : navigator.language;
  initI18n(startLanguage(readStoredSettings(), system));
}

export function changeLanguage(language: string): void {
  void i18n.changeLanguage(language);
}

export function currentLanguage(): string {
  return i18n.language || 'en';
}

type Values = Record<string, unknown>;

/**
 * Text for a key: the current language, then English, then the call site's default text, then the
 * key itself. `{{name}}` placeholders take the values unescaped.
 */
export function t(key: string, defaultOrValues?: string | Values, values?: Values): string {
  if (typeof defaultOrValues === 'string') return i18n.t(key, defaultOrValues, { ...values });
  return i18n.t(key, { ...defaultOrValues });
}
