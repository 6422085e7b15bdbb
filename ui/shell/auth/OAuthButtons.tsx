import { useEffect, useRef, useState } from 'react';
import { applyOAuthResult } from '../../core/auth';
import { oauthStartUrl } from '../../core/api';
import { hostOpener, isInHost } from '../../core/host';
import { runOAuthPopup } from './browserOAuth';

type Provider = 'google' | 'steam';

/**
 * Google and Steam sign-in. Inside the host the start page opens in the user's browser and the
 * result returns as a deep link (the pressed button spins meanwhile); in a browser it runs in a pop-up.
 */
export function OAuthButtons({ disabled }: { disabled?: boolean }) {
  const [pending, setPending] = useState<Provider | null>(null);
  const stopPopup = useRef<(() => void) | null>(null);

  useEffect(() => () => stopPopup.current?.(), []);

  const start = (provider: Provider) => {
    if (isInHost()) {
      setPending(provider);
      hostOpener.openUrl(oauthStartUrl(provider, 'desktop')).catch(() => setPending(null));
      return;
    }
    stopPopup.current?.();
    setPending(provider);
    stopPopup.current = runOAuthPopup(oauthStartUrl(provider, 'web'), `kavrim-${provider}-oauth`, (result) => {
      stopPopup.current = null;
      setPending(null);
      if (result) applyOAuthResult(result);
    });
  };

  return (
    <div className="auth-oauth">
      {(['google', 'steam'] as const).map((provider) => (
        <button
          key={provider}
          type="button"
          className="auth-oauth-button"
          data-testid={`oauth-${provider}`}
          disabled={disabled || (pending !== null && isInHost())}
          onClick={() => start(provider)}
        >
          {pending === provider ? <span className="spinner auth-spinner" aria-busy="true" /> : null}
          {provider === 'google' ? 'Google' : 'Steam'}
        </button>
      ))}
    </div>
  );
}
