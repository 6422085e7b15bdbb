import { apiClient } from '../../core/api';

export type LatencyTone = 'success' | 'warning' | 'danger' | 'muted';

/** The colour of a measured round trip: under 50 ms good, under 100 ms fair, slower poor. */
export function latencyTone(ms: number | null): LatencyTone {
  if (ms === null) return 'muted';
  if (ms < 50) return 'success';
  if (ms < 100) return 'warning';
  return 'danger';
}

/** One round trip of the service's health check through the REST client, in whole milliseconds. */
export async function measureLatency(
  ping: () => Promise<unknown> = () => apiClient().get('/health'),
  now: () => number = () => performance.now(),
): Promise<number> {
  const start = now();
  await ping();
  return Math.round(now() - start);
}
