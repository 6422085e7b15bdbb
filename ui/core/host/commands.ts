import { invoke, type HostChannel } from './bridge';

/** Size mode the page asks of the host window. */
export type WindowMode = 'medium' | 'full';

/** Typed wrappers for the host's own commands and its host-service operations. */
export const hostCommands = {
  greet: (name: string) => invoke<string>('greet', { name }),
  getPlatform: () => invoke<string>('get_platform'),
  setUpdating: (updating: boolean) => invoke<null>('set_updating', { updating }),
  getAutostart: () => invoke<boolean>('get_autostart'),
  setAutostart: (enabled: boolean) => invoke<null>('set_autostart', { enabled }),
  setWindowMode: (mode: WindowMode) => invoke<null>('set_window_mode', { mode }),
  /** The first known game among the running processes, or null. */
  detectRunningGames: () => invoke<RunningGame | null>('detect_running_games'),
};

/** A game the host found running. */
export interface RunningGame {
  process_name: string;
  game_name: string;
}

/** A screen or window the host can capture. */
export interface CaptureSource {
  id: number;
  name: string;
  sourceType: string;
  /** PNG as a data URL. */
  thumbnail: string;
  width: number;
  height: number;
}

/** Native screen capture: frames arrive as JPEG through the channel handed to `start`. */
export const hostCapture = {
  sources: () => invoke<CaptureSource[]>('get_capture_sources'),
  start: (request: { sourceId: number; sourceType: string; fps: number; channel: HostChannel }) =>
    invoke<null>('start_capture', { ...request }),
  stop: () => invoke<null>('stop_capture'),
};

export const hostWindow = {
  isMaximized: () => invoke<boolean>('window.is_maximized'),
  isVisible: () => invoke<boolean>('window.is_visible'),
  innerSize: () => invoke<{ width: number; height: number }>('window.inner_size'),
  close: () => invoke<null>('window.close'),
  maximize: () => invoke<null>('window.maximize'),
  unmaximize: () => invoke<null>('window.unmaximize'),
  minimize: () => invoke<null>('window.minimize'),
  hide: () => invoke<null>('window.hide'),
  show: () => invoke<null>('window.show'),
  center: () => invoke<null>('window.center'),
  startDragging: () => invoke<null>('window.start_dragging'),
  setDecorations: (decorations: boolean) => invoke<null>('window.set_decorations', { decorations }),
  setResizable: (resizable: boolean) => invoke<null>('window.set_resizable', { resizable }),
  setMinSize: (width: number, height: number) => invoke<null>('window.set_min_size', { width, height }),
  setSize: (width: number, height: number) => invoke<null>('window.set_size', { width, height }),
};

export const hostUpdater = {
  check: () => invoke<unknown>('updater.check'),
  downloadAndInstall: () => invoke<null>('updater.download_and_install'),
};

export const hostApp = {
  version: () => invoke<string>('app.version'),
};

export const hostOpener = {
  openUrl: (url: string) => invoke<null>('opener.open_url', { url }),
};

export const hostProcess = {
  exit: (code = 0) => invoke<never>('process.exit', { code }),
  relaunch: () => invoke<never>('process.relaunch'),
};

export const hostDeepLink = {
  getCurrent: () => invoke<string[] | null>('deep_link.get_current'),
};

export const hostNotification = {
  isPermissionGranted: () => invoke<boolean>('notification.is_permission_granted'),
  requestPermission: () => invoke<'granted' | 'denied'>('notification.request_permission'),
  notify: (title: string, body: string) => invoke<null>('notification.notify', { title, body }),
};

/** A microphone or speaker the host's media engine can use. */
export interface HostMediaDevice {
  id: string;
  name: string;
  isDefault: boolean;
}

/** What `media.connect` needs besides the channel its progress arrives on. */
export interface HostMediaConnect {
  url: string;
  token: string;
  publishMicrophone: boolean;
  maxAudioBitrate: number;
  channel: HostChannel;
}

/** The host's native media engine (voice inside the desktop window). */
export const hostMedia = {
  available: () => invoke<boolean>('media.available'),
  connect: (request: HostMediaConnect) => invoke<null>('media.connect', { ...request }),
  disconnect: () => invoke<null>('media.disconnect'),
  setMicrophoneEnabled: (enabled: boolean) => invoke<null>('media.set_microphone_enabled', { enabled }),
  /** Playback gain of one participant, 0..2. */
  setVolume: (identity: string, volume: number) => invoke<null>('media.set_volume', { identity, volume }),
  setMicrophoneBitrate: (bitsPerSecond: number) => invoke<null>('media.set_microphone_bitrate', { bitsPerSecond }),
  /** Input gain of the engine's microphone chain, 0..200 %. */
  setInputGain: (percent: number) => invoke<null>('media.set_input_gain', { percent }),
  listDevices: () => invoke<{ inputs: HostMediaDevice[]; outputs: HostMediaDevice[] }>('media.list_devices'),
  setInputDevice: (id: string) => invoke<null>('media.set_input_device', { id }),
  setOutputDevice: (id: string) => invoke<null>('media.set_output_device', { id }),
  stats: () => invoke<unknown>('media.stats'),
};

/** Host events the page listens for. */
export const HOST_EVENTS = {
  trayClick: 'tray-click',
  deepLinkReceived: 'deep-link-received',
} as const;
