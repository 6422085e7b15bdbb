import { useToastStore, type ToastType } from '../../core/toast';
import { t } from '../../core/i18n';
import { useTranslation } from 'react-i18next';
import './ToastStack.css';

const ICONS: Record<ToastType, string> = {
  success: 'M5 12.5l4.2 4.2L19 7',
  error: 'M7 7l10 10M17 7L7 17',
  warning: 'M12 7v6M12 16.5v.5',
  info: 'M12 11v6M12 7.5v.5',
};

function ToastIcon({ type }: { type: ToastType }) {
  return (
    <span className={`toast-icon toast-icon-${type}`}>
      <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true">
        <path d={ICONS[type]} fill="none" stroke="currentColor" strokeWidth="2.6" strokeLinecap="round" />
      </svg>
    </span>
  );
}

/** Toasts at the bottom right, oldest on top. */
export function ToastStack() {
  useTranslation();
  const toasts = useToastStore((s) => s.toasts);
  const remove = useToastStore((s) => s.removeToast);
  return (
    <div className="toast-stack" aria-live="polite" data-testid="toast-stack">
      {toasts.map((toast) => (
        <div key={toast.id} className={`toast toast-${toast.type}`} role="status" data-toast-id={toast.id}>
          <ToastIcon type={toast.type} />
          <span className="toast-message select-text">{toast.message}</span>
          <button className="toast-close" aria-label={t('common.close')} onClick={() => remove(toast.id)}>
            <svg viewBox="0 0 24 24" width="14" height="14" aria-hidden="true">
              <path d="M7 7l10 10M17 7L7 17" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
            </svg>
          </button>
        </div>
      ))}
    </div>
  );
}
