import { useAuthStore } from '../../core/auth';
import { useDialogService } from '../../core/dialog';
import { useLayoutStore, useNetworkStatusStore } from '../../core/layout';
import { useSettingsStore } from '../../core/settings';
import { useToastStore } from '../../core/toast';

declare global {
  interface Window {
    /** Set by end-to-end tests before the page loads to reach the stores. */
    __KAVRIM_E2E__?: boolean;
    __KAVRIM_STORES__?: Record<string, unknown>;
  }
}

/**
 * Hands the stores to an end-to-end test that asked for them: the client foundation's and those the
 * subsystems name in their descriptors. Normal runs never set the flag.
 */
export function exposeStoresForTests(subsystemStores: Record<string, unknown> = {}): void {
  if (window.__KAVRIM_E2E__ !== true) return;
  window.__KAVRIM_STORES__ = {
    auth: useAuthStore,
    settings: useSettingsStore,
    toast: useToastStore,
    dialog: useDialogService,
    layout: useLayoutStore,
    network: useNetworkStatusStore,
    ...subsystemStores,
  };
}
