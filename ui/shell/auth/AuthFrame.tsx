import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { isInHost } from '../../core/host';
import { closeWindow, dragWindowFromBackground } from './external';
import { keepFittingHeight } from './fitToHeight';
import './auth.css';

/**
 * The frame every sign-in screen shares: the product word, a close button, one card. The card
 * scales with the window and always fits it (the compact window of a small screen included).
 */
export function AuthFrame({ children, testId }: { children: ReactNode; testId: string }) {
  const { t } = useTranslation();
  const screen = useRef<HTMLDivElement>(null);
  const card = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (screen.current && card.current) return keepFittingHeight(screen.current, card.current);
  }, []);
  return (
    <div className="auth-screen" ref={screen} data-testid={testId} onMouseDown={dragWindowFromBackground}>
      {/* A browser tab cannot be closed by the page it shows, so the button exists only in the host. */}
      {isInHost() ? (
        <button type="button" className="auth-close" aria-label={t('common.close')} onClick={closeWindow}>
          ×
        </button>
      ) : null}
      <div className="auth-card" ref={card}>
        <div className="auth-brand">KAVRIM</div>
        {children}
      </div>
    </div>
  );
}

/** A labelled input with its message under it. */
export function Field({
  label,
  error,
  hint,
  inline,
  children,
}: {
  label: string;
  error?: string | null;
  hint?: string;
  /** Label and value on one line, without a message line (a read-only value). */
  inline?: boolean;
  children: ReactNode;
}) {
  if (inline) {
    return (
      <label className="auth-field auth-field-inline">
        <span className="auth-label">{label}</span>
        {children}
      </label>
    );
  }
  // The message line is always there, so an error appearing moves nothing below it.
  return (
    <label className="auth-field">
      <span className="auth-label">{label}</span>
      {children}
      {error ? (
        <span className="auth-field-message auth-field-error" role="alert">
          {error}
        </span>
      ) : (
        <span className="auth-field-message auth-hint">{hint}</span>
      )}
    </label>
  );
}

/** The e-mail field every sign-in screen starts with; it takes the focus. */
export function EmailField({
  value,
  onChange,
  error,
}: {
  value: string;
  onChange(value: string): void;
  error?: string | null;
}) {
  const { t } = useTranslation();
  return (
    <Field label={t('auth.email', 'Email')} error={error}>
      <input
        type="email"
        name="email"
        autoComplete="email"
        value={value}
        onChange={(e) => onChange(e.target.value)}
        autoFocus
      />
    </Field>
  );
}

export function GeneralError({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <div className="auth-error" role="alert" data-testid="auth-error">
      {message}
    </div>
  );
}
