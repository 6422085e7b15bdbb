import { describe, expect, it } from 'vitest';
import { ERROR_CODES } from '@kavrim/contract';
import { LANGUAGE_CODES } from '../i18n';
import { loadTables, type TextTree } from '../i18n/resources';

describe('error texts', () => {
  const tables = loadTables();
  it.each(LANGUAGE_CODES)('every error code of the contract has a text in "%s"', (language) => {
    const errors = (tables[language]?.errors ?? {}) as TextTree;
    const missing = ERROR_CODES.filter((code) => typeof errors[code] !== 'string' || !errors[code]);
    expect(missing).toEqual([]);
  });
});
