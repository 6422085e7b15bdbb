import { useEffect, useState, type FormEvent } from 'react';
import { Trans, useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router-dom';
import { authApi, errorMessageOf } from '../../core/api';
import {
  checkEmail,
  checkNewPassword,
  checkUsername,
  clearOAuthProfile,
  peekOAuthProfile,
  useAuthStore,
  VALIDATION_DEFAULTS,
  type OAuthProfile,
  type ValidationKey,
} from '../../core/auth';
import { currentLanguage } from '../../core/i18n';
import { AuthFrame, EmailField, Field, GeneralError } from './AuthFrame';
import { CodeStep } from './CodeStep';
import { emptyDigits, type Digits } from './codeBoxes';
import { openInBrowser, publicSiteUrl } from './external';
import { OAuthButtons } from './OAuthButtons';
import { StepIndicator } from './StepIndicator';
import { cooldownLeftOf, useCooldown } from './useCooldown';
import { verifyCode } from './verifyCode';

type Step = 'email' | 'otp' | 'details';

/** "/register": e-mail, code, details; or the same finishing an OAuth identity. */
export function RegisterPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const cooldown = useCooldown();
  // An OAuth identity without an account arrives through session storage (deep link, pop-up, callback).
  const [oauth, setOAuth] = useState<OAuthProfile | null>(peekOAuthProfile);
  const googleWithEmail = oauth?.provider === 'google' && !!oauth.email;
  const [step, setStep] = useState<Step>(googleWithEmail ? 'details' : 'email');
  const [email, setEmail] = useState(googleWithEmail ? (oauth?.email ?? '') : '');
  const [digits, setDigits] = useState<Digits>(emptyDigits);
  const [verificationToken, setVerificationToken] = useState<string | null>(null);
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [termsConsent, setTermsConsent] = useState(false);
  const [kvkkConsent, setKvkkConsent] = useState(false);
  const [fieldErrors, setFieldErrors] = useState<Record<string, ValidationKey | null>>({});
  const [codeError, setCodeError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [resending, setResending] = useState(false);
  const text = (key: ValidationKey | null | undefined) => (key ? t(key, VALIDATION_DEFAULTS[key]) : null);

  // The keys are read once; removing them here keeps a reload from starting the flow again.
  useEffect(() => clearOAuthProfile(), []);

  /** Asks for a code; a code sent moments ago is still valid, so the cooldown answer counts as sent. */
  const sendCode = async (): Promise<void> => {
    try {
      await authApi.sendOtp({ email, type: 'register', locale: currentLanguage() });
      cooldown.start();
    } catch (err) {
      const left = cooldownLeftOf(err);
      if (left === null) throw err;
      cooldown.start(left);
    }
  };

  const submitEmail = async (event?: FormEvent) => {
    event?.preventDefault();
    const found = checkEmail(email);
    setFieldErrors({ email: found });
    if (found) return;
    setError(null);
    setBusy(true);
    try {
      await sendCode();
      setDigits(emptyDigits());
      setCodeError(null);
      setStep('otp');
    } catch (err) {
      setError(errorMessageOf(err));
    } finally {
      setBusy(false);
    }
  };

  const resend = async () => {
    setResending(true);
    setCodeError(null);
    try {
      await sendCode();
    } catch (err) {
      setCodeError(errorMessageOf(err));
    } finally {
      setResending(false);
    }
  };

  const verify = async () => {
    setCodeError(null);
    setBusy(true);
    const result = await verifyCode(email, digits, 'register', (key) => t(key, VALIDATION_DEFAULTS[key]));
    setBusy(false);
    if (!result.ok) {
      setCodeError(result.message);
      return;
    }
    setVerificationToken(result.verificationToken);
    setStep('details');
  };

  const register = async (event: FormEvent) => {
    event.preventDefault();
    const found = { password: checkNewPassword(password), username: checkUsername(username) };
    setFieldErrors(found);
    if (found.password || found.username || !termsConsent || !kvkkConsent) return;
    setError(null);
    setBusy(true);
    try {
      const answer = await authApi.register({
        email,
        password,
        username,
        kvkkConsent: termsConsent,
        dataProcessingConsent: kvkkConsent,
        ...(verificationToken ? { verificationToken } : {}),
        ...(oauth ? { oauthToken: oauth.token } : {}),
      });
      useAuthStore.getState().login(answer.tokens.accessToken, answer.tokens.refreshToken, answer.user);
      navigate('/', { replace: true });
    } catch (err) {
      setError(errorMessageOf(err));
      setBusy(false);
    }
  };

  const back = () => {
    setError(null);
    setCodeError(null);
    if (step === 'details' && oauth) {
      setOAuth(null);
      setEmail('');
      setVerificationToken(null);
      setStep('email');
    } else if (step === 'details') {
      setStep('otp');
    } else {
      setStep('email');
    }
  };

  const site = publicSiteUrl();
  const externalLink = (path: string) => (
    <a
      href={`${site}${path}`}
      className="auth-link"
      onClick={(e) => {
        e.preventDefault();
        openInBrowser(`${site}${path}`);
      }}
    />
  );

  return (
    <AuthFrame testId="RegisterPage">
      <h1 className="auth-title">{t('auth.createAccount', 'Create your account')}</h1>
      <StepIndicator current={step === 'email' ? 0 : step === 'otp' ? 1 : 2} />
      <GeneralError message={error} />

      {step === 'email' ? (
        <>
          <form className="auth-form" onSubmit={submitEmail} noValidate>
            {oauth ? (
              <p className="auth-subtitle" data-testid="oauth-email-hint">
                {t('register.oauthEmailHint', { provider: oauth.provider === 'steam' ? 'Steam' : 'Google' })}
              </p>
            ) : null}
            <EmailField value={email} onChange={setEmail} error={text(fieldErrors.email)} />
            <button type="submit" className="auth-primary" disabled={busy}>
              {busy ? t('common.loading', 'Loading...') : t('otp.sendCode', 'Send Code')}
            </button>
          </form>
          {oauth ? null : (
            <>
              <div className="auth-divider">{t('auth.orContinueWith', 'or continue with')}</div>
              <OAuthButtons disabled={busy} />
            </>
          )}
        </>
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
          onBack={back}
        />
      ) : null}

      {step === 'details' ? (
        <form className="auth-form" onSubmit={register} noValidate>
          <Field label={t('auth.email', 'Email')} inline>
            <input type="email" name="email" value={email} readOnly tabIndex={-1} />
          </Field>
          <Field
            label={t('auth.username', 'Username')}
            error={text(fieldErrors.username)}
            hint={t('register.usernameHint', '3-32 characters: letters, numbers and underscores')}
          >
            <input
              name="username"
              autoComplete="username"
              value={username}
              onChange={(e) => setUsername(e.target.value)}
              autoFocus
            />
          </Field>
          <Field
            label={t('auth.password', 'Password')}
            error={text(fieldErrors.password)}
            hint={t('register.passwordHint', 'At least 8 characters, 1 uppercase letter and 1 number')}
          >
            <input
              type="password"
              name="password"
              autoComplete="new-password"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </Field>
          <label className="auth-consent">
            <input
              type="checkbox"
              name="termsConsent"
              checked={termsConsent}
              onChange={(e) => setTermsConsent(e.target.checked)}
            />
            <span>
              <Trans
                i18nKey="register.termsConsent"
                defaults="I accept the <terms>Terms of Service</terms> and the <privacy>Privacy Policy</privacy>"
                components={{ terms: externalLink('/terms'), privacy: externalLink('/privacy') }}
              />
            </span>
          </label>
          <label className="auth-consent">
            <input
              type="checkbox"
              name="dataProcessingConsent"
              checked={kvkkConsent}
              onChange={(e) => setKvkkConsent(e.target.checked)}
            />
            <span>
              <Trans
                i18nKey="register.kvkkConsent"
                defaults="I have read the <kvkk>Personal Data Disclosure Notice</kvkk>"
                components={{ kvkk: externalLink('/kvkk') }}
              />
            </span>
          </label>
          <div className="auth-actions">
            <button type="button" className="auth-text-button" onClick={back}>
              {'← '}
              {t('common.back', 'Back')}
            </button>
            <button type="submit" className="auth-primary" disabled={busy || !termsConsent || !kvkkConsent}>
              {busy ? t('common.loading', 'Loading...') : t('auth.register', 'Register')}
            </button>
          </div>
        </form>
      ) : null}

      <p className="auth-switch">
        {t('auth.hasAccount', 'Already have an account?')}{' '}
        <Link className="auth-link" to="/login">
          {t('auth.login', 'Login')}
        </Link>
      </p>
    </AuthFrame>
  );
}
