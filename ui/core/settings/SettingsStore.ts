import { create } from 'zustand';
import { applyAppearance } from './appearance';
import {
  DEFAULT_KEYBINDINGS,
  settingsFromStored,
  type ChannelCardPref,
  type RecentVoiceChannel,
  type SettingsValues,
  type ThemeColorConfig,
} from './defaults';
import { readStoredSettings, writeStoredSettings } from './settingsStorage';

export interface SettingsActions {
  setAudioInput(deviceId: string): void;
  setAudioOutput(deviceId: string): void;
  setInputVolume(volume: number): void;
  setOutputVolume(volume: number): void;
  setPushToTalkKey(code: string): void;
  setPushToTalkEnabled(enabled: boolean): void;
  setCompactMode(enabled: boolean): void;
  setDesktopNotifications(enabled: boolean): void;
  setSoundEnabled(enabled: boolean): void;
  setNotificationVolume(volume: number): void;
  setNotifyOnMessage(enabled: boolean): void;
  setNotifyOnDm(enabled: boolean): void;
  setNotifyOnMention(enabled: boolean): void;
  setNotifyOnFriendRequest(enabled: boolean): void;
  setNotifyOnMatchFound(enabled: boolean): void;
  setAiNoiseFilterEnabled(enabled: boolean): void;
  setVoiceFocusEnabled(enabled: boolean): void;
  setNoiseSuppressionEnabled(enabled: boolean): void;
  setDeepFilterLevel(level: number): void;
  setMuteOnJoin(enabled: boolean): void;
  setShowOnlineStatus(enabled: boolean): void;
  setAllowDmFromNonFriends(enabled: boolean): void;
  setSidebarNavOrder(order: string[]): void;
  setSidebarServerOrder(order: string[]): void;
  setDisableDecorationAnimations(enabled: boolean): void;
  setRecentVoiceChannel(channel: RecentVoiceChannel | null): void;
  setTheme(theme: string): void;
  setAccentColor(accent: string): void;
  setColorPalette(palette: string): void;
  setFontSize(size: string): void;
  setLanguage(language: string): void;
  setKeybinding(action: string, binding: string): void;
  resetKeybindings(): void;
  setChannelCardPref(channelId: string, pref: ChannelCardPref): void;
  removeChannelCardPref(channelId: string): void;
  toggleFavoriteServer(serverId: string): void;
  applyThemeFromConfig(themeId: string, config: ThemeColorConfig): void;
  clearActiveTheme(): void;
  setShowSettingsModal(open: boolean): void;
}

export interface SettingsState extends SettingsValues, SettingsActions {
  /** Whether the settings window is open; lives for the run only. */
  showSettingsModal: boolean;
  /**
   * The language the user picked, null until they pick one (the interface then follows the
   * system language while `language` still says "en"). The interface language follows this field.
   */
  chosenLanguage: string | null;
}

function applyFrom(s: SettingsValues): void {
  applyAppearance({
    theme: s.theme,
    accentColor: s.accentColor,
    colorPalette: s.colorPalette,
    fontSize: s.fontSize,
    activeThemeConfig: s.activeThemeConfig,
  });
}

/**
 * Builds the store from whatever is stored now and applies the appearance at once, so the first
 * frame already has the user's colours. Exposed for tests that need a fresh store.
 */
export function createSettingsStore() {
  const storedRecord = readStoredSettings();
  const initial = settingsFromStored(storedRecord);
  applyFrom(initial);
  const chosenLanguage = storedRecord._languageChosen === true ? initial.language : null;

  return create<SettingsState>()((set, get) => {
    /** Changes fields in memory, then overlays them onto the stored record. */
    const save = (changes: Partial<SettingsValues>, extraStored: Record<string, unknown> = {}) => {
      set(changes);
      writeStoredSettings({ ...changes, ...extraStored });
    };
    const saveAndApply = (changes: Partial<SettingsValues>) => {
      save(changes);
      applyFrom(get());
    };

    return {
      ...initial,
      showSettingsModal: false,
      chosenLanguage,
      setAudioInput: (audioInputDevice) => save({ audioInputDevice }),
      setAudioOutput: (audioOutputDevice) => save({ audioOutputDevice }),
      setInputVolume: (inputVolume) => save({ inputVolume }),
      setOutputVolume: (outputVolume) => save({ outputVolume }),
      setPushToTalkKey: (pushToTalkKey) => save({ pushToTalkKey }),
      setPushToTalkEnabled: (pushToTalkEnabled) => save({ pushToTalkEnabled }),
      setCompactMode: (compactMode) => save({ compactMode }),
      setDesktopNotifications: (desktopNotifications) => save({ desktopNotifications }),
      setSoundEnabled: (soundEnabled) => save({ soundEnabled }),
      setNotificationVolume: (notificationVolume) => save({ notificationVolume }),
      setNotifyOnMessage: (notifyOnMessage) => save({ notifyOnMessage }),
      setNotifyOnDm: (notifyOnDm) => save({ notifyOnDm }),
      setNotifyOnMention: (notifyOnMention) => save({ notifyOnMention }),
      setNotifyOnFriendRequest: (notifyOnFriendRequest) => save({ notifyOnFriendRequest }),
      setNotifyOnMatchFound: (notifyOnMatchFound) => save({ notifyOnMatchFound }),
      setAiNoiseFilterEnabled: (aiNoiseFilterEnabled) => save({ aiNoiseFilterEnabled }),
      setVoiceFocusEnabled: (voiceFocusEnabled) => save({ voiceFocusEnabled }),
      setNoiseSuppressionEnabled: (noiseSuppressionEnabled) => save({ noiseSuppressionEnabled }),
      setDeepFilterLevel: (deepFilterLevel) => save({ deepFilterLevel }),
      setMuteOnJoin: (muteOnJoin) => save({ muteOnJoin }),
      setShowOnlineStatus: (showOnlineStatus) => save({ showOnlineStatus }),
      setAllowDmFromNonFriends: (allowDmFromNonFriends) => save({ allowDmFromNonFriends }),
      setSidebarNavOrder: (sidebarNavOrder) => save({ sidebarNavOrder: [...sidebarNavOrder] }),
      setSidebarServerOrder: (sidebarServerOrder) => save({ sidebarServerOrder: [...sidebarServerOrder] }),
      setDisableDecorationAnimations: (disableDecorationAnimations) => save({ disableDecorationAnimations }),
      setRecentVoiceChannel: (recentVoiceChannel) => save({ recentVoiceChannel }),
      setTheme: (theme) => saveAndApply({ theme }),
      setAccentColor: (accentColor) => saveAndApply({ accentColor }),
      setColorPalette: (colorPalette) => saveAndApply({ colorPalette }),
      setFontSize: (fontSize) => saveAndApply({ fontSize }),
      setLanguage: (language) => {
        save({ language }, { _languageChosen: true });
        set({ chosenLanguage: language });
      },
      setKeybinding: (action, binding) => save({ keybindings: { ...get().keybindings, [action]: binding } }),
      resetKeybindings: () => save({ keybindings: { ...DEFAULT_KEYBINDINGS } }),
      setChannelCardPref: (channelId, pref) => {
        const prefs = get().channelCardPrefs;
        save({ channelCardPrefs: { ...prefs, [channelId]: { ...prefs[channelId], ...pref } } });
      },
      removeChannelCardPref: (channelId) => {
        const { [channelId]: _removed, ...rest } = get().channelCardPrefs;
        save({ channelCardPrefs: rest });
      },
      toggleFavoriteServer: (serverId) => {
        const ids = get().favoriteServerIds;
        save({ favoriteServerIds: ids.includes(serverId) ? ids.filter((id) => id !== serverId) : [...ids, serverId] });
      },
      applyThemeFromConfig: (activeThemeId, config) =>
        saveAndApply({ activeThemeId, activeThemeConfig: { ...config } }),
      clearActiveTheme: () => saveAndApply({ activeThemeId: null, activeThemeConfig: null }),
      setShowSettingsModal: (showSettingsModal) => set({ showSettingsModal }),
    };
  });
}

export const useSettingsStore = createSettingsStore();
