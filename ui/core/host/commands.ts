import { invoke } from './bridge';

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
};

export const hostWindow = {
  isMaximized: () => invoke<boolean>('window.is_maximized'),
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

/** Host events the page listens for. */
export const HOST_EVENTS = {
  trayClick: 'tray-click',
  deepLinkReceived: 'deep-link-received',
} as const;
