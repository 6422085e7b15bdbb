import { useEffect, useState } from 'react';
import type { HealthResponse } from '@kavrim/contract';
import { config } from '../core/config';

type ServiceState = 'checking' | 'ok' | 'unreachable';

/** Placeholder shell: shows that the page runs and reaches its service. */
export function App() {
  const [state, setState] = useState<ServiceState>('checking');

  useEffect(() => {
    let live = true;
    fetch(`${config().apiUrl}/api/v1/health`)
      .then((res) => (res.ok ? (res.json() as Promise<HealthResponse>) : null))
      .then((body) => live && setState(body?.status === 'ok' ? 'ok' : 'unreachable'))
      .catch(() => live && setState('unreachable'));
    return () => {
      live = false;
    };
  }, []);

  return (
    <main data-testid="app" data-service={state}>
      <h1>Kavrim</h1>
      <p>Service: {state}</p>
    </main>
  );
}
