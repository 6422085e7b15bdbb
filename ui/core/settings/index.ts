export { useSettingsStore, createSettingsStore, type SettingsState, type SettingsActions } from './SettingsStore';
export {
  DEFAULT_KEYBINDINGS,
  defaultSettings,
  settingsFromStored,
  type SettingsValues,
  type ThemeColorConfig,
  type Keybindings,
  type ChannelCardPref,
  type RecentVoiceChannel,
} from './defaults';
export {
  ACCENTS,
  ACCENT_NAMES,
  FONT_SIZE_NAMES,
  PALETTES,
  PALETTE_NAMES,
  THEMES,
  THEME_NAMES,
  appearanceVariables,
  applyAppearance,
  type Appearance,
} from './appearance';
export { readStoredSettings, writeStoredSettings, SETTINGS_KEY, type StoredSettings } from './settingsStorage';
