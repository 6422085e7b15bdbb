import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore } from './SettingsStore';
import { settingsFromStored, DEFAULT_KEYBINDINGS } from './defaults';
import { SETTINGS_KEY } from './settingsStorage';

const stored = () => JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? 'null') as Record<string, unknown>;
const rootVar = (name: string) => document.documentElement.style.getPropertyValue(name);

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('style');
  vi.restoreAllMocks();
});

describe('loading', () => {
  it.each([
    ['stored inputVolume 0 is kept (present rule)', { inputVolume: 0 }, 'inputVolume', 0],
    ['empty theme text falls back (non-empty rule)', { theme: '' }, 'theme', 'dark'],
    ['null volume falls back', { outputVolume: null }, 'outputVolume', 100],
    ['false switch is kept', { soundEnabled: false }, 'soundEnabled', false],
    ['empty server order falls back to a fresh list', { sidebarServerOrder: '' }, 'sidebarServerOrder', []],
    ['0 as device id falls back', { audioInputDevice: 0 }, 'audioInputDevice', 'default'],
    ['stored language is taken', { language: 'ru' }, 'language', 'ru'],
    ['empty keybindings fall back to the four defaults', { keybindings: null }, 'keybindings', DEFAULT_KEYBINDINGS],
  ])('%s', (_name, record, key, expected) => {
    expect(settingsFromStored(record)[key as keyof ReturnType<typeof settingsFromStored>]).toEqual(expected);
  });

  it('treats a record that is not JSON as empty and replaces it on the next write', () => {
    localStorage.setItem(SETTINGS_KEY, '{not json');
    const store = createSettingsStore();
    expect(store.getState().theme).toBe('dark');
    store.getState().setSoundEnabled(false);
    expect(stored()).toEqual({ soundEnabled: false });
  });

  it('applies the stored appearance before any view is drawn', () => {
    localStorage.setItem(
      SETTINGS_KEY,
      JSON.stringify({
        theme: 'amoled',
        accentColor: 'cyan',
        fontSize: 'large',
        activeThemeConfig: { border: '#123456' },
      }),
    );
    createSettingsStore();
    expect(rootVar('--bg-primary')).toBe('#000000');
    expect(rootVar('--accent-primary')).toBe('#06b6d4');
    expect(rootVar('--font-size-base')).toBe('16px');
    expect(rootVar('--border')).toBe('#123456');
  });
});

describe('writing', () => {
  it('keeps both values after two setters in a row and only written keys', () => {
    const store = createSettingsStore();
    store.getState().setInputVolume(0);
    store.getState().setPushToTalkKey('KeyB');
    expect(stored()).toEqual({ inputVolume: 0, pushToTalkKey: 'KeyB' });
  });

  it('overlays onto what is stored now, keeping keys written elsewhere', () => {
    const store = createSettingsStore();
    localStorage.setItem(SETTINGS_KEY, JSON.stringify({ muteOnJoin: true }));
    store.getState().setDeepFilterLevel(30);
    expect(stored()).toEqual({ muteOnJoin: true, deepFilterLevel: 30 });
  });

  it('changes the value in memory even when storage refuses the write', () => {
    const store = createSettingsStore();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    store.getState().setNotificationVolume(40);
    expect(store.getState().notificationVolume).toBe(40);
  });

  it('toggling a favourite twice leaves the list as it was', () => {
    const store = createSettingsStore();
    store.getState().toggleFavoriteServer('a');
    store.getState().toggleFavoriteServer('b');
    expect(store.getState().favoriteServerIds).toEqual(['a', 'b']);
    store.getState().toggleFavoriteServer('a');
    store.getState().toggleFavoriteServer('a');
    expect(store.getState().favoriteServerIds).toEqual(['b', 'a']);
    store.getState().toggleFavoriteServer('a');
    expect(stored().favoriteServerIds).toEqual(['b']);
  });

  it('resetKeybindings restores "Ctrl+K" and writes all four entries', () => {
    const store = createSettingsStore();
    store.getState().setKeybinding('search', 'Ctrl+J');
    expect(stored().keybindings).toEqual({ ...DEFAULT_KEYBINDINGS, search: 'Ctrl+J' });
    store.getState().resetKeybindings();
    expect(stored().keybindings).toEqual({
      toggleMute: 'Ctrl+Shift+M',
      toggleDeafen: 'Ctrl+Shift+D',
      search: 'Ctrl+K',
      pushToTalk: 'KeyV',
    });
  });

  it('merges and removes per-channel card preferences', () => {
    const store = createSettingsStore();
    store.getState().setChannelCardPref('c1', { pinned: true });
    store.getState().setChannelCardPref('c1', { color: 'red' });
    store.getState().setChannelCardPref('c2', { pinned: false });
    expect(store.getState().channelCardPrefs).toEqual({ c1: { pinned: true, color: 'red' }, c2: { pinned: false } });
    store.getState().removeChannelCardPref('c1');
    expect(stored().channelCardPrefs).toEqual({ c2: { pinned: false } });
  });

  it('clearActiveTheme after applyThemeFromConfig restores every colour role and stores nulls', () => {
    const store = createSettingsStore();
    store.getState().setTheme('midnight');
    const before = ['--bg-primary', '--bg-surface', '--accent-primary', '--text-primary'].map(rootVar);
    store.getState().applyThemeFromConfig('t1', { bgPrimary: '#111111', accent: '#ff0000', textPrimary: '#fafafa' });
    expect(rootVar('--bg-primary')).toBe('#111111');
    expect(rootVar('--theme-bg-accent')).toBe('#ff00000d');
    expect(rootVar('--theme-secondary')).toBe('#fafafa');
    expect(stored()).toMatchObject({ activeThemeId: 't1', activeThemeConfig: { bgPrimary: '#111111' } });

    store.getState().clearActiveTheme();
    expect(['--bg-primary', '--bg-surface', '--accent-primary', '--text-primary'].map(rootVar)).toEqual(before);
    expect(rootVar('--theme-accent')).toBe('');
    expect(stored()).toMatchObject({ activeThemeId: null, activeThemeConfig: null });
  });

  it('setLanguage stores the choice and marks the language as picked', () => {
    const store = createSettingsStore();
    expect(store.getState().chosenLanguage).toBeNull();
    store.getState().setLanguage('de');
    expect(stored()).toEqual({ language: 'de', _languageChosen: true });
    expect(store.getState()).toMatchObject({ language: 'de', chosenLanguage: 'de' });
  });

  it('does not store whether the settings window is open', () => {
    const store = createSettingsStore();
    store.getState().setShowSettingsModal(true);
    expect(store.getState().showSettingsModal).toBe(true);
    expect(localStorage.getItem(SETTINGS_KEY)).toBeNull();
  });
});
