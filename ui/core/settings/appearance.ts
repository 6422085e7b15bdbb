import type { ThemeColorConfig } from './defaults';

/** The eight roles a theme or palette sets, in table order. */
export const THEME_ROLES = [
  '--bg-primary',
  '--bg-surface',
  '--bg-surface-2',
  '--bg-surface-3',
  '--border',
  '--text-primary',
  '--text-secondary',
  '--text-muted',
] as const;

type RoleValues = readonly [string, string, string, string, string, string, string, string];

const BASE: RoleValues = ['#0a0a0f', '#13131a', '#1c1c27', '#252533', '#2a2a3a', '#e4e4e7', '#9494a8', '#5c5c6f'];

export const THEMES: Record<string, RoleValues> = {
  dark: BASE,
  midnight: ['#0d1117', '#161b22', '#1f2937', '#283548', '#30363d', '#e6edf3', '#8b949e', '#484f58'],
  amoled: ['#000000', '#0a0a0a', '#141414', '#1e1e1e', '#222222', BASE[5], BASE[6], BASE[7]],
};

export const PALETTES: Record<string, RoleValues> = {
  ocean: ['#0a1628', '#0f1d32', '#162842', '#1e3554', '#234060', '#e0ecf7', '#8ba8c8', '#4d6e8f'],
  forest: ['#0a140e', '#0f1d14', '#16281c', '#1e3526', '#24402d', '#e0f0e6', '#8bb89a', '#4d7a5c'],
  rose: ['#140a10', '#1d0f17', '#281620', '#351e2a', '#402434', '#f0e0e8', '#b88b9e', '#7a4d62'],
  sunset: ['#14100a', '#1d170f', '#282016', '#35291e', '#403224', '#f0e8e0', '#b8a08b', '#7a664d'],
  lavender: ['#100a14', '#170f1d', '#201628', '#2a1e35', '#342440', '#e8e0f0', '#9e8bb8', '#624d7a'],
  golden: ['#14120a', '#1d1a0f', '#282416', '#35301e', '#403a24', '#f0ece0', '#b8ad8b', '#7a704d'],
};

/** Primary, hover and light shades of each accent. */
export const ACCENTS: Record<string, readonly [string, string, string]> = {
  purple: ['#6c5ce7', '#7c6ef7', '#a29bfe'],
  blue: ['#3b82f6', '#60a5fa', '#93c5fd'],
  green: ['#22c55e', '#4ade80', '#86efac'],
  red: ['#ef4444', '#f87171', '#fca5a5'],
  orange: ['#f97316', '#fb923c', '#fdba74'],
  pink: ['#ec4899', '#f472b6', '#f9a8d4'],
  cyan: ['#06b6d4', '#22d3ee', '#67e8f9'],
};

export const FIXED_ROLES: Record<string, string> = {
  '--accent-success': '#00b894',
  '--accent-danger': '#ff6b6b',
  '--accent-warning': '#feca57',
  '--accent-info': '#48dbfb',
};

export const FONT_SIZES: Record<string, string> = { small: '13px', normal: '14px', large: '16px' };

export const THEME_NAMES = Object.keys(THEMES);
export const PALETTE_NAMES = ['default', ...Object.keys(PALETTES)];
export const ACCENT_NAMES = Object.keys(ACCENTS);
export const FONT_SIZE_NAMES = Object.keys(FONT_SIZES);

/** Which colour role each key of a shop theme's colour record replaces. */
const THEME_CONFIG_ROLES: Record<keyof ThemeColorConfig, string> = {
  bgPrimary: '--bg-primary',
  bgSecondary: '--bg-surface',
  bgTertiary: '--bg-surface-2',
  accent: '--accent-primary',
  accentHover: '--accent-primary-hover',
  textPrimary: '--text-primary',
  textSecondary: '--text-secondary',
  border: '--border',
};

export interface Appearance {
  theme: string;
  accentColor: string;
  colorPalette: string;
  fontSize: string;
  activeThemeConfig: ThemeColorConfig | null;
}

/**
 * Every CSS custom property the appearance sets. Later entries win: theme, then a palette other than
 * "default", then the accent, then the colours of an applied shop theme. Unknown names fall back to
 * the base values so a stale stored choice never leaves the page without colours.
 */
export function appearanceVariables(a: Appearance): Record<string, string> {
  const vars: Record<string, string> = { ...FIXED_ROLES };
  const roles = (a.colorPalette !== 'default' && PALETTES[a.colorPalette]) || THEMES[a.theme] || BASE;
  THEME_ROLES.forEach((role, i) => (vars[role] = roles[i] as string));
  const [accent, hover, light] = ACCENTS[a.accentColor] ?? (ACCENTS.purple as readonly [string, string, string]);
  vars['--accent-primary'] = accent;
  vars['--accent-primary-hover'] = hover;
  vars['--accent-primary-light'] = light;
  vars['--font-size-base'] = FONT_SIZES[a.fontSize] ?? '14px';
  for (const [key, value] of Object.entries(a.activeThemeConfig ?? {})) {
    const role = THEME_CONFIG_ROLES[key as keyof ThemeColorConfig];
    if (!role || typeof value !== 'string' || !value) continue;
    vars[role] = value;
    if (key === 'accent') {
      vars['--theme-accent'] = value;
      vars['--theme-bg-accent'] = `${value}0d`;
    }
    if (key === 'textPrimary') vars['--theme-secondary'] = value;
  }
  return vars;
}

/** Shop-theme-only roles; removed when no shop theme sets them. */
const THEME_ONLY_ROLES = ['--theme-accent', '--theme-bg-accent', '--theme-secondary'];

export function applyAppearance(a: Appearance, root: HTMLElement = document.documentElement): void {
  const vars = appearanceVariables(a);
  for (const role of THEME_ONLY_ROLES) if (!(role in vars)) root.style.removeProperty(role);
  for (const [name, value] of Object.entries(vars)) root.style.setProperty(name, value);
  root.dataset.theme = a.theme;
  root.dataset.palette = a.colorPalette;
  root.dataset.accent = a.accentColor;
}
