import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'warning' | 'info';

export interface Toast {
  id: string;
  type: ToastType;
  message: string;
  /** Milliseconds until it leaves on its own; 0 or less keeps it until closed. Default 4000. */
  duration?: number;
}

export const DEFAULT_TOAST_DURATION = 4000;

export interface ToastState {
  toasts: Toast[];
  addToast(toast: Omit<Toast, 'id'>): string;
  removeToast(id: string): void;
  success(message: string): string;
  error(message: string): string;
  warning(message: string): string;
  info(message: string): string;
}

/** Run-wide id counter: ids stay unique even after the list empties. */
let lastId = 0;

export const useToastStore = create<ToastState>()((set, get) => ({
  toasts: [],
  addToast: (toast) => {
    lastId += 1;
    const id = String(lastId);
    set((s) => ({ toasts: [...s.toasts, { ...toast, id }] }));
    const duration = toast.duration ?? DEFAULT_TOAST_DURATION;
    if (duration > 0) setTimeout(() => get().removeToast(id), duration);
    return id;
  },
  removeToast: (id) => set((s) => ({ toasts: s.toasts.filter((t) => t.id !== id) })),
  success: (message) => get().addToast({ type: 'success', message }),
  error: (message) => get().addToast({ type: 'error', message }),
  warning: (message) => get().addToast({ type: 'warning', message }),
  info: (message) => get().addToast({ type: 'info', message }),
}));

/** Shorthands for code outside React. */
export const toast = {
  success: (message: string) => useToastStore.getState().success(message),
  error: (message: string) => useToastStore.getState().error(message),
  warning: (message: string) => useToastStore.getState().warning(message),
  info: (message: string) => useToastStore.getState().info(message),
};
