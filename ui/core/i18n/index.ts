export { i18n, initI18n, initI18nForPage, changeLanguage, currentLanguage, t } from './i18n';
export { LANGUAGES, LANGUAGE_CODES, startLanguage, type LanguageOption } from './languages';
export { mergeTrees, tablesFromModules, type TextTree } from './resources';
export { followLanguageSetting } from './followSetting';
