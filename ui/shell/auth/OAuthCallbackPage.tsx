import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { parseOAuthFragment, storeOAuthProfile, useAuthStore } from '../../core/auth';
import './auth.css';

/** "/auth/oauth-callback": a browser sign-in's result in the URL fragment, erased from the address at once. */
export function OAuthCallbackPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const handled = useRef(false);

  useEffect(() => {
    if (handled.current) return;
    handled.current = true;
    const result = parseOAuthFragment(window.location.hash);
    // The tokens must not stay in the address bar or the history entry.
    window.history.replaceState(window.history.state, '', window.location.pathname + window.location.search);
    if (result?.kind === 'profile') {
      storeOAuthProfile(result.profile);
      navigate('/register', { replace: true });
    } else if (result?.kind === 'tokens') {
      useAuthStore.getState().setTokens(result.accessToken, result.refreshToken);
      // A fresh page load restores the session from the stored tokens, as after any sign-in.
      window.location.replace('/');
    } else {
      navigate('/login', { replace: true });
    }
  }, [navigate]);

  return (
    <div className="auth-screen auth-callback" data-testid="OAuthCallbackPage">
      <span className="spinner auth-spinner-large" role="status" aria-busy="true" />
      <p>{t('auth.signingIn')}</p>
    </div>
  );
}
