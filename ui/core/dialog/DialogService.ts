import { create } from 'zustand';

export type DialogType = 'alert' | 'confirm' | 'prompt';

export interface OpenDialog {
  type: DialogType;
  title: string;
  message: string;
  /** Prompt only. */
  defaultValue: string;
  /** Called once with the answer: nothing (alert), a boolean (confirm), text or null (prompt). */
  complete(answer: unknown): void;
}

export interface DialogState {
  dialog: OpenDialog | null;
  showAlert(title: string, message: string): Promise<void>;
  showConfirm(title: string, message: string): Promise<boolean>;
  showPrompt(title: string, message: string, defaultValue?: string): Promise<string | null>;
  /** Closes the open dialog with the answer its kind gives on dismissal. */
  closeDialog(): void;
  /** Closes the open dialog with an explicit answer. */
  answer(value: unknown): void;
}

/** What a dismissed dialog answers (Escape, backdrop). */
function dismissAnswer(type: DialogType): unknown {
  if (type === 'confirm') return false;
  if (type === 'prompt') return null;
  return undefined;
}

/**
 * The one modal alert, confirm and prompt. Opening a dialog while another is open dismisses the
 * earlier one first, so no caller is left waiting forever.
 */
export const useDialogService = create<DialogState>()((set, get) => {
  const open = <T>(type: DialogType, title: string, message: string, defaultValue = '') =>
    new Promise<T>((resolve) => {
      get().closeDialog();
      set({ dialog: { type, title, message, defaultValue, complete: (v) => resolve(v as T) } });
    });

  return {
    dialog: null,
    showAlert: (title, message) => open<void>('alert', title, message),
    showConfirm: (title, message) => open<boolean>('confirm', title, message),
    showPrompt: (title, message, defaultValue = '') => open<string | null>('prompt', title, message, defaultValue),
    closeDialog: () => {
      const d = get().dialog;
      if (d) get().answer(dismissAnswer(d.type));
    },
    answer: (value) => {
      const d = get().dialog;
      if (!d) return;
      set({ dialog: null });
      d.complete(value);
    },
  };
});

/** Shorthands for code outside React. */
export const dialogs = {
  alert: (title: string, message: string) => useDialogService.getState().showAlert(title, message),
  confirm: (title: string, message: string) => useDialogService.getState().showConfirm(title, message),
  prompt: (title: string, message: string, defaultValue = '') =>
    useDialogService.getState().showPrompt(title, message, defaultValue),
};
