export {
  useToastStore,
  toast,
  DEFAULT_TOAST_DURATION,
  type Toast,
  type ToastType,
  type ToastState,
} from './ToastStore';
