// The realtime connection of the page: one gateway, one session binding, and the hook the main
// layout calls. Everything else in the client reaches Socket.IO only through `realtimeGateway`.
import { useEffect } from 'react';
import { config } from '../config';
import { getAccessToken, onAccessTokenChange } from '../api/tokens';
import { onSignedIn, onSignedOut } from '../auth/sessionEvents';
import { RealtimeGateway } from './RealtimeGateway';
import { RealtimeSession } from './RealtimeSession';
import { resubscriptionSources, sessionDispatchTable } from './sessionDispatch';

export { RealtimeGateway, connectionOptions, type RealtimeSocket } from './RealtimeGateway';
export type { ResubscriptionSources } from './resubscribe';
export { sessionDispatchTable, type SessionDispatchTable, type StoreName } from './sessionDispatch';

export const realtimeGateway = new RealtimeGateway({
  endpoint: () => config().apiUrl,
  getToken: getAccessToken,
});

export const realtimeSession = new RealtimeSession(realtimeGateway, sessionDispatchTable, resubscriptionSources, {
  onSignedIn: (listener) => onSignedIn(() => listener()),
  onSignedOut,
  onAccessTokenChange,
  isSignedIn: () => getAccessToken() !== null,
});

realtimeSession.install();

if (typeof window !== 'undefined') {
  // A page that goes away closes its connection instead of leaving the service to time it out.
  window.addEventListener('beforeunload', () => {
    if (realtimeGateway.current()?.connected) realtimeGateway.current()?.disconnect();
  });
}

/** Starts the realtime session; the main signed-in layout calls this on mount. */
export function startRealtimeSession(): void {
  realtimeSession.start();
}

/** Hook form of `startRealtimeSession` for the main layout. */
export function useRealtimeSession(): void {
  useEffect(() => {
    startRealtimeSession();
  }, []);
}
