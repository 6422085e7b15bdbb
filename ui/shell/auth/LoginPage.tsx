import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router-dom';
import { authApi, errorMessageOf } from '../../core/api';
import { checkEmail, checkLoginPassword, useAuthStore, VALIDATION_DEFAULTS, type ValidationKey } from '../../core/auth';
import { AuthFrame, EmailField, Field, GeneralError } from './AuthFrame';
import { OAuthButtons } from './OAuthButtons';

/** "/login": e-mail and password, or Google / Steam. */
export function LoginPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [errors, setErrors] = useState<{ email?: ValidationKey | null; password?: ValidationKey | null }>({});
  const [error, setError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const text = (key: ValidationKey | null | undefined) => (key ? t(key, VALIDATION_DEFAULTS[key]) : null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const found = { email: checkEmail(email), password: checkLoginPassword(password) };
    setErrors(found);
    if (found.email || found.password) return;
    setError(null);
    setSending(true);
    try {
      const answer = await authApi.login({ email, password });
      useAuthStore.getState().login(answer.tokens.accessToken, answer.tokens.refreshToken, answer.user);
      navigate('/', { replace: true });
    } catch (err) {
      setError(errorMessageOf(err));
      setSending(false);
    }
  };

  return (
    <AuthFrame testId="LoginPage">
      <h1 className="auth-title">{t('auth.welcomeBack', 'Tekrar hosgeldin')}</h1>
      <form className="auth-form" onSubmit={submit} noValidate>
        <GeneralError message={error} />
        <EmailField value={email} onChange={setEmail} error={text(errors.email)} />
        <Field label={t('auth.password', 'Password')} error={text(errors.password)}>
          <input
            type="password"
            name="password"
            autoComplete="current-password"
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
        </Field>
        <Link className="auth-link auth-forgot" to="/forgot-password">
          {t('auth.forgotPassword', 'Forgot password?')}
        </Link>
        <button type="submit" className="auth-primary" disabled={sending}>
          {sending ? t('common.loading', 'Loading...') : t('auth.login', 'Login')}
        </button>
      </form>
      <div className="auth-divider">{t('auth.orContinueWith', 'or continue with')}</div>
      <OAuthButtons disabled={sending} />
      <p className="auth-switch">
        {t('auth.noAccount', "Don't have an account?")}{' '}
        <Link className="auth-link" to="/register">
          {t('auth.register', 'Register')}
        </Link>
      </p>
    </AuthFrame>
  );
}
