export interface LanguageOption {
  code: string;
  label: string;
  flag: string;
}

/** The six interface languages, in the order the settings list them. */
export const LANGUAGES: readonly LanguageOption[] = [
  { code: 'en', label: 'English', flag: '🇬🇧' },
  { code: 'tr', label: 'Türkçe', flag: '🇹🇷' },
  { code: 'de', label: 'Deutsch', flag: '🇩🇪' },
  { code: 'fr', label: 'Français', flag: '🇫🇷' },
  { code: 'ru', label: 'Русский', flag: '🇷🇺' },
  { code: 'az', label: 'Azərbaycan', flag: '🇦🇿' },
];

export const LANGUAGE_CODES = LANGUAGES.map((l) => l.code);

/**
 * The language the interface starts in: a language the user picked, else the system language's
 * first two letters when we ship it, else English.
 */
export function startLanguage(stored: Record<string, unknown>, systemLanguage: string | undefined): string {
  if (stored._languageChosen === true && typeof stored.language === 'string' && stored.language) {
    return stored.language;
  }
  const system = (systemLanguage ?? '').slice(0, 2).toLowerCase();
  return LANGUAGE_CODES.includes(system) ? system : 'en';
}
