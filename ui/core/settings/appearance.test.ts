import { describe, expect, it } from 'vitest';
import { appearanceVariables, type Appearance } from './appearance';

const base: Appearance = {
  theme: 'dark',
  accentColor: 'purple',
  colorPalette: 'default',
  fontSize: 'normal',
  activeThemeConfig: null,
};

describe('appearance precedence', () => {
  it.each<[string, Partial<Appearance>, Record<string, string>]>([
    [
      'base values',
      {},
      {
        '--bg-primary': '#0a0a0f',
        '--text-muted': '#5c5c6f',
        '--accent-primary': '#6c5ce7',
        '--font-size-base': '14px',
      },
    ],
    [
      'amoled keeps the base text colours',
      { theme: 'amoled' },
      { '--bg-primary': '#000000', '--text-primary': '#e4e4e7' },
    ],
    ['a palette overrides the theme', { theme: 'midnight', colorPalette: 'forest' }, { '--bg-primary': '#0a140e' }],
    ['"default" palette means none', { theme: 'midnight', colorPalette: 'default' }, { '--bg-primary': '#0d1117' }],
    [
      'accent sets its three shades',
      { accentColor: 'orange' },
      { '--accent-primary': '#f97316', '--accent-primary-hover': '#fb923c', '--accent-primary-light': '#fdba74' },
    ],
    [
      'a shop theme overrides palette and accent',
      { colorPalette: 'rose', accentColor: 'blue', activeThemeConfig: { bgSecondary: '#222222', accent: '#abcdef' } },
      {
        '--bg-primary': '#140a10',
        '--bg-surface': '#222222',
        '--accent-primary': '#abcdef',
        '--accent-primary-light': '#93c5fd',
        '--theme-accent': '#abcdef',
        '--theme-bg-accent': '#abcdef0d',
      },
    ],
    ['small text', { fontSize: 'small' }, { '--font-size-base': '13px' }],
    [
      'unknown names fall back to the base',
      { theme: 'sepia', accentColor: 'teal' },
      { '--bg-primary': '#0a0a0f', '--accent-primary': '#6c5ce7' },
    ],
  ])('%s', (_name, changes, expected) => {
    expect(appearanceVariables({ ...base, ...changes })).toMatchObject(expected);
  });

  it('sets the fixed roles and no shop-theme roles without a shop theme', () => {
    const vars = appearanceVariables(base);
    expect(vars['--accent-danger']).toBe('#ff6b6b');
    expect(vars['--theme-accent']).toBeUndefined();
  });
});
