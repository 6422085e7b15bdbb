// The realtime connection of the page: one gateway and the session binding the assembly installs.
// Everything else in the client reaches Socket.IO only through `realtimeGateway`.
import { useEffect } from 'react';
import { config } from '../config';
import { getAccessToken, onAccessTokenChange } from '../api/tokens';
import { onSignedIn, onSignedOut } from '../auth/sessionEvents';
import { RealtimeGateway } from './RealtimeGateway';
import { RealtimeSession } from './RealtimeSession';
import type { ResubscriptionSources } from './resubscribe';
import type { SessionDispatchTable } from './sessionDispatch';

export { RealtimeGateway, connectionOptions, type RealtimeSocket } from './RealtimeGateway';
export { RealtimeSession, type SessionSignals } from './RealtimeSession';
export type { ResubscriptionSources } from './resubscribe';
export type { Route, SessionDispatchTable } from './sessionDispatch';

export const realtimeGateway = new RealtimeGateway({
  endpoint: () => config().apiUrl,
  getToken: getAccessToken,
});

let session: RealtimeSession | null = null;

/**
 * Binds the gateway to the signed-in session with the application's dispatch table and
 * resubscription sources; the assembly calls it once at page start. Returns the uninstall.
 */
export function installRealtimeSession(table: SessionDispatchTable, sources: ResubscriptionSources): () => void {
  session?.uninstall();
  const installed = new RealtimeSession(realtimeGateway, table, sources, {
    onSignedIn: (listener) => onSignedIn(() => listener()),
    onSignedOut,
    onAccessTokenChange,
    isSignedIn: () => getAccessToken() !== null,
  });
  installed.install();
  session = installed;
  // A page that goes away closes its connection instead of leaving the service to time it out.
  const onUnload = () => {
    if (realtimeGateway.current()?.connected) realtimeGateway.current()?.disconnect();
  };
  window.addEventListener('beforeunload', onUnload);
  return () => {
    window.removeEventListener('beforeunload', onUnload);
    installed.uninstall();
    if (session === installed) session = null;
  };
}

/** Starts the installed realtime session; the main signed-in layout calls this on mount. */
export function startRealtimeSession(): void {
  session?.start();
}

/** Hook form of `startRealtimeSession` for the main layout. */
export function useRealtimeSession(): void {
  useEffect(() => {
    startRealtimeSession();
  }, []);
}
