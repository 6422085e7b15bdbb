import { handleDeepLink, type InviteRouting } from '../../core/auth';
import { HOST_EVENTS, hostDeepLink, isInHost, listenSafely } from '../../core/host';

/**
 * Inside the host: the URL the program was started with (the first one), then every
 * "deep-link-received", all through one routine. Outside the host there are no deep links.
 * Returns the teardown.
 */
export function listenForDeepLinks(invites: Pick<InviteRouting, 'receive'>): () => void {
  if (!isInHost()) return () => undefined;
  let live = true;
  hostDeepLink
    .getCurrent()
    .then((urls) => {
      if (live && Array.isArray(urls) && urls.length > 0) handleDeepLink(urls[0], invites);
    })
    .catch(() => undefined);
  const stop = listenSafely<unknown>(HOST_EVENTS.deepLinkReceived, (payload) => {
    handleDeepLink(Array.isArray(payload) ? payload[0] : payload, invites);
  });
  return () => {
    live = false;
    stop();
  };
}
