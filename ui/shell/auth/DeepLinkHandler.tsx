import { useEffect } from 'react';
import { handleDeepLink, watchPendingInvite } from '../../core/auth';
import { HOST_EVENTS, hostDeepLink, isInHost, listenSafely } from '../../core/host';

/**
 * Mounted once at the root. Inside the host: the URL the program was started with (the first
 * one), then every "deep-link-received", all through one routine. Everywhere: a pending invite
 * is joined after the next sign-in.
 */
export function DeepLinkHandler() {
  useEffect(() => watchPendingInvite(), []);

  useEffect(() => {
    if (!isInHost()) return;
    let live = true;
    hostDeepLink
      .getCurrent()
      .then((urls) => {
        if (live && Array.isArray(urls) && urls.length > 0) handleDeepLink(urls[0]);
      })
      .catch(() => undefined);
    const stop = listenSafely<unknown>(HOST_EVENTS.deepLinkReceived, (payload) => {
      handleDeepLink(Array.isArray(payload) ? payload[0] : payload);
    });
    return () => {
      live = false;
      stop();
    };
  }, []);

  return null;
}
