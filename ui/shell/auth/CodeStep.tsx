import { useTranslation } from 'react-i18next';
import { CodeBoxes } from './CodeBoxes';
import type { Digits } from './codeBoxes';

interface Props {
  email: string;
  digits: Digits;
  onDigits(digits: Digits): void;
  codeError: string | null;
  busy: boolean;
  cooldown: number;
  resending: boolean;
  onVerify(): void;
  onResend(): void;
  onBack(): void;
}

/** The code step shared by registration and password reset. */
export function CodeStep(props: Props) {
  const { t } = useTranslation();
  const resendDisabled = props.cooldown > 0 || props.resending;
  return (
    <div className="auth-form" data-testid="code-step">
      <p className="auth-subtitle">
        {t('otp.subtitle', 'We sent a 6-digit code to {{email}}', { email: props.email })}
      </p>
      <CodeBoxes digits={props.digits} onChange={props.onDigits} onSubmit={props.onVerify} disabled={props.busy} />
      {/* The message line is always there, so a message appearing moves nothing below it. */}
      {props.codeError ? (
        <span className="auth-field-message auth-field-error auth-code-error" role="alert" data-testid="code-error">
          {props.codeError}
        </span>
      ) : (
        <span className="auth-field-message auth-code-error" />
      )}
      <button type="button" className="auth-primary" disabled={props.busy} onClick={props.onVerify}>
        {props.busy ? t('common.loading', 'Loading...') : t('otp.verify', 'Verify')}
      </button>
      <div className="auth-row">
        <button type="button" className="auth-text-button" onClick={props.onBack}>
          {'← '}
          {t('common.back', 'Back')}
        </button>
        <button
          type="button"
          className="auth-text-button"
          data-testid="resend"
          disabled={resendDisabled}
          onClick={props.onResend}
        >
          {props.cooldown > 0
            ? t('otp.resendIn', 'Resend in {{seconds}}s', { seconds: props.cooldown })
            : t('otp.resend', 'Resend Code')}
        </button>
      </div>
    </div>
  );
}
