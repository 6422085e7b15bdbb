import { dialogs } from '../../core/dialog';
import { t } from '../../core/i18n';

/** Titles of the replaced page dialogs: Turkish "Bilgi", "Onay", "Giriş". */
export const ALERT_TITLE_KEY = 'dialog.alertTitle';
export const CONFIRM_TITLE_KEY = 'dialog.confirmTitle';
export const PROMPT_TITLE_KEY = 'dialog.promptTitle';

/**
 * Replaces the page's own alert, confirm and prompt with the in-page dialogs. An in-page modal
 * cannot block, so the replacements answer through a promise: `await confirm(...)` is true only
 * after "Evet". Our own code calls DialogService directly (lint forbids the globals).
 */
export function replaceNativeDialogs(win: Window = window): void {
  const w = win as unknown as Record<string, unknown>;
  w.alert = (message?: unknown) => dialogs.alert(t(ALERT_TITLE_KEY), String(message ?? ''));
  w.confirm = (message?: unknown) => dialogs.confirm(t(CONFIRM_TITLE_KEY), String(message ?? ''));
  w.prompt = (message?: unknown, defaultValue?: unknown) =>
    dialogs.prompt(t(PROMPT_TITLE_KEY), String(message ?? ''), defaultValue == null ? '' : String(defaultValue));
}
