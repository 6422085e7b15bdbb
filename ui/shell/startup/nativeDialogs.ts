import { dialogs } from '../../core/dialog';

export const ALERT_TITLE = 'Bilgi';
export const CONFIRM_TITLE = 'Onay';
export const PROMPT_TITLE = 'Giriş';

/**
 * Replaces the page's own alert, confirm and prompt with the in-page dialogs. An in-page modal
 * cannot block, so the replacements answer through a promise: `await confirm(...)` is true only
 * after "Evet". Our own code calls DialogService directly (lint forbids the globals).
 */
export function replaceNativeDialogs(win: Window = window): void {
  const w = win as unknown as Record<string, unknown>;
  w.alert = (message?: unknown) => dialogs.alert(ALERT_TITLE, String(message ?? ''));
  w.confirm = (message?: unknown) => dialogs.confirm(CONFIRM_TITLE, String(message ?? ''));
  w.prompt = (message?: unknown, defaultValue?: unknown) =>
    dialogs.prompt(PROMPT_TITLE, String(message ?? ''), defaultValue == null ? '' : String(defaultValue));
}
