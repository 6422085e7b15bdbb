import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { authApi, errorMessageOf } from '../../core/api';
import { checkEmail, checkNewPassword, checkRepeat, VALIDATION_DEFAULTS, type ValidationKey } from '../../core/auth';
import { currentLanguage } from '../../core/i18n';
import { AuthFrame, EmailField, Field, GeneralError } from './AuthFrame';
import { CodeStep } from './CodeStep';
import { emptyDigits, type Digits } from './codeBoxes';
import { cooldownLeftOf, useCooldown } from './useCooldown';
import { verifyCode } from './verifyCode';

type Step = 'email' | 'otp' | 'newPassword' | 'success';

/** "/forgot-password": e-mail, code, new password, done. Never reveals whether an address is registered. */
export function ForgotPasswordPage() {
  const { t } = useTranslation();
  const cooldown = useCooldown();
  const [step, setStep] = useState<Step>('email');
  const [email, setEmail] = useState('');
  const [digits, setDigits] = useState<Digits>(emptyDigits);
  const [verificationToken, setVerificationToken] = useState('');
  const [password, setPassword] = useState('');
  const [repeat, setRepeat] = useState('');
  const [fieldErrors, setFieldErrors] = useState<Record<string, ValidationKey | null>>({});
  const [codeError, setCodeError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [resending, setResending] = useState(false);
  const text = (key: ValidationKey | null | undefined) => (key ? t(key, VALIDATION_DEFAULTS[key]) : null);

  /**
   * Asks for a code and starts the resend countdown. Every outcome leads to the code step, so the
   * screen never tells whether the address is registered; a code sent moments ago is still valid,
   * so the cooldown answer leads there too, with the seconds that are left.
   */
  const requestCode = async (): Promise<void> => {
    try {
      await authApi.sendOtp({ email, type: 'reset', locale: currentLanguage() });
      cooldown.start();
    } catch (err) {
      cooldown.start(cooldownLeftOf(err) ?? undefined);
    }
  };

  const submitEmail = async (event: FormEvent) => {
    event.preventDefault();
    const found = checkEmail(email);
    setFieldErrors({ email: found });
    if (found) return;
    setError(null);
    setBusy(true);
    await requestCode();
    setBusy(false);
    setDigits(emptyDigits());
    setCodeError(null);
    setStep('otp');
  };

  const resend = async () => {
    setResending(true);
    setError(null);
    await requestCode();
    setResending(false);
  };

  const verify = async () => {
    setCodeError(null);
    setBusy(true);
    const result = await verifyCode(email, digits, 'reset', (key) => t(key, VALIDATION_DEFAULTS[key]));
    setBusy(false);
    if (!result.ok) {
      setCodeError(result.message);
      return;
    }
    setVerificationToken(result.verificationToken);
    setError(null);
    setStep('newPassword');
  };

  const reset = async (event: FormEvent) => {
    event.preventDefault();
    const found = { password: checkNewPassword(password), repeat: checkRepeat(password, repeat) };
    setFieldErrors(found);
    if (found.password || found.repeat) return;
    setError(null);
    setBusy(true);
    try {
      await authApi.resetPassword({ email, verificationToken, newPassword: password });
      setStep('success');
    } catch (err) {
      setError(errorMessageOf(err));
    } finally {
      setBusy(false);
    }
  };

  return (
    <AuthFrame testId="ForgotPasswordPage">
      <h1 className="auth-title">{t('forgotPassword.title', 'Reset Password')}</h1>
      <GeneralError message={error} />

      {step === 'email' ? (
        <form className="auth-form" onSubmit={submitEmail} noValidate>
          <p className="auth-subtitle">
            {t('forgotPassword.subtitle', "Enter your email and we'll send you a code to reset your password.")}
          </p>
          <EmailField value={email} onChange={setEmail} error={text(fieldErrors.email)} />
          <button type="submit" className="auth-primary" disabled={busy}>
            {busy ? t('common.loading', 'Loading...') : t('otp.sendCode', 'Send Code')}
          </button>
        </form>
      ) : null}

      {step === 'otp' ? (
        <CodeStep
          email={email}
          digits={digits}
          onDigits={(next) => {
            setDigits(next);
            setCodeError(null);
          }}
          codeError={codeError}
          busy={busy}
          cooldown={cooldown.seconds}
          resending={resending}
          onVerify={() => void verify()}
          onResend={() => void resend()}
          onBack={() => {
            setError(null);
            setStep('email');
          }}
        />
      ) : null}

      {step === 'newPassword' ? (
        <form className="auth-form" onSubmit={reset} noValidate>
          <Field
            label={t('forgotPassword.newPassword', 'New password')}
            error={text(fieldErrors.password)}
            hint={t('register.passwordHint', 'At least 8 characters, 1 uppercase letter and 1 number')}
          >
            <input
              type="password"
              name="newPassword"
              autoComplete="new-password"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
              autoFocus
            />
          </Field>
          <Field label={t('forgotPassword.confirmPassword', 'Confirm password')} error={text(fieldErrors.repeat)}>
            <input
              type="password"
              name="confirmPassword"
              autoComplete="new-password"
              value={repeat}
              onChange={(e) => setRepeat(e.target.value)}
            />
          </Field>
          <button type="submit" className="auth-primary" disabled={busy}>
            {busy ? t('common.loading', 'Loading...') : t('forgotPassword.resetButton', 'Reset Password')}
          </button>
        </form>
      ) : null}

      {step === 'success' ? (
        <div className="auth-form auth-success" data-testid="reset-success">
          <div className="auth-success-mark">✓</div>
          <h2>{t('forgotPassword.resetSuccess', 'Password reset!')}</h2>
          <p className="auth-subtitle">{t('forgotPassword.loginNow', 'You can now log in with your new password.')}</p>
          <Link className="auth-primary auth-button-link" to="/login">
            {t('forgotPassword.backToLogin', 'Back to Login')}
          </Link>
        </div>
      ) : null}

      {step !== 'success' ? (
        <p className="auth-switch">
          <Link className="auth-link" to="/login">
            {t('forgotPassword.backToLogin', 'Back to Login')}
          </Link>
        </p>
      ) : null}
    </AuthFrame>
  );
}
