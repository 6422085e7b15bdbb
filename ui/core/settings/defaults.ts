import type { StoredSettings } from './settingsStorage';

export type ThemeName = 'dark' | 'midnight' | 'amoled';
export type AccentName = 'purple' | 'blue' | 'green' | 'red' | 'orange' | 'pink' | 'cyan';
export type PaletteName = 'default' | 'ocean' | 'forest' | 'rose' | 'sunset' | 'lavender' | 'golden';
export type FontSizeName = 'small' | 'normal' | 'large';

export interface Keybindings {
  toggleMute: string;
  toggleDeafen: string;
  search: string;
  pushToTalk: string;
  [action: string]: string;
}

/** Colours of an applied shop theme; each replaces one colour role of the interface. */
export interface ThemeColorConfig {
  bgPrimary?: string;
  bgSecondary?: string;
  bgTertiary?: string;
  accent?: string;
  accentHover?: string;
  textPrimary?: string;
  textSecondary?: string;
  border?: string;
}

export type ChannelCardPref = Record<string, unknown>;

export interface RecentVoiceChannel {
  [field: string]: unknown;
}

export interface SettingsValues {
  audioInputDevice: string;
  audioOutputDevice: string;
  inputVolume: number;
  outputVolume: number;
  pushToTalkKey: string;
  pushToTalkEnabled: boolean;
  theme: string;
  accentColor: string;
  colorPalette: string;
  fontSize: string;
  compactMode: boolean;
  desktopNotifications: boolean;
  soundEnabled: boolean;
  notificationVolume: number;
  notifyOnMessage: boolean;
  notifyOnDm: boolean;
  notifyOnMention: boolean;
  notifyOnFriendRequest: boolean;
  notifyOnMatchFound: boolean;
  aiNoiseFilterEnabled: boolean;
  voiceFocusEnabled: boolean;
  noiseSuppressionEnabled: boolean;
  deepFilterLevel: number;
  language: string;
  muteOnJoin: boolean;
  showOnlineStatus: boolean;
  allowDmFromNonFriends: boolean;
  sidebarNavOrder: string[];
  sidebarServerOrder: string[];
  channelCardPrefs: Record<string, ChannelCardPref>;
  keybindings: Keybindings;
  disableDecorationAnimations: boolean;
  favoriteServerIds: string[];
  recentVoiceChannel: RecentVoiceChannel | null;
  activeThemeId: string | null;
  activeThemeConfig: ThemeColorConfig | null;
}

export const DEFAULT_KEYBINDINGS: Keybindings = {
  toggleMute: 'Ctrl+Shift+M',
  toggleDeafen: 'Ctrl+Shift+D',
  search: 'Ctrl+K',
  pushToTalk: 'KeyV',
};

/** "present": stored value used unless absent or null. "nonEmpty": also skipped when false, 0 or "". */
type TakenWhen = 'present' | 'nonEmpty';

const FIELDS: { [K in keyof SettingsValues]: [() => SettingsValues[K], TakenWhen] } = {
  audioInputDevice: [() => 'default', 'nonEmpty'],
  audioOutputDevice: [() => 'default', 'nonEmpty'],
  inputVolume: [() => 100, 'present'],
  outputVolume: [() => 100, 'present'],
  pushToTalkKey: [() => 'KeyV', 'nonEmpty'],
  pushToTalkEnabled: [() => false, 'present'],
  theme: [() => 'dark', 'nonEmpty'],
  accentColor: [() => 'purple', 'nonEmpty'],
  colorPalette: [() => 'default', 'nonEmpty'],
  fontSize: [() => 'normal', 'nonEmpty'],
  compactMode: [() => false, 'present'],
  desktopNotifications: [() => true, 'present'],
  soundEnabled: [() => true, 'present'],
  notificationVolume: [() => 100, 'present'],
  notifyOnMessage: [() => true, 'present'],
  notifyOnDm: [() => true, 'present'],
  notifyOnMention: [() => true, 'present'],
  notifyOnFriendRequest: [() => true, 'present'],
  notifyOnMatchFound: [() => true, 'present'],
  aiNoiseFilterEnabled: [() => true, 'present'],
  voiceFocusEnabled: [() => true, 'present'],
  noiseSuppressionEnabled: [() => true, 'present'],
  deepFilterLevel: [() => 60, 'present'],
  language: [() => 'en', 'nonEmpty'],
  muteOnJoin: [() => false, 'present'],
  showOnlineStatus: [() => true, 'present'],
  allowDmFromNonFriends: [() => true, 'present'],
  sidebarNavOrder: [() => [], 'nonEmpty'],
  sidebarServerOrder: [() => [], 'nonEmpty'],
  channelCardPrefs: [() => ({}), 'nonEmpty'],
  keybindings: [() => ({ ...DEFAULT_KEYBINDINGS }), 'nonEmpty'],
  disableDecorationAnimations: [() => false, 'present'],
  favoriteServerIds: [() => [], 'nonEmpty'],
  recentVoiceChannel: [() => null, 'nonEmpty'],
  activeThemeId: [() => null, 'nonEmpty'],
  activeThemeConfig: [() => null, 'nonEmpty'],
};

function taken(value: unknown, rule: TakenWhen): boolean {
  if (value === undefined || value === null) return false;
  if (rule === 'present') return true;
  return value !== false && value !== 0 && value !== '';
}

/** Builds every field from the stored record and the defaults, field by field. */
export function settingsFromStored(stored: StoredSettings): SettingsValues {
  const values = {} as Record<string, unknown>;
  for (const [key, [fallback, rule]] of Object.entries(FIELDS) as [string, [() => unknown, TakenWhen]][]) {
    const value = stored[key];
    values[key] = taken(value, rule) ? value : fallback();
  }
  return values as unknown as SettingsValues;
}

export function defaultSettings(): SettingsValues {
  return settingsFromStored({});
}
