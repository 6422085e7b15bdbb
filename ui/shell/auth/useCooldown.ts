import { ApiRequestError, errorCodeOf } from '../../core/api';
import { useCallback, useEffect, useState } from 'react';

export const RESEND_COOLDOWN_SECONDS = 60;

/** A once-a-second countdown; `start()` sets it to 60 again, `start(n)` to the n seconds the service said are left. */
export function useCooldown(): { seconds: number; start(seconds?: number): void } {
  const [seconds, setSeconds] = useState(0);
  useEffect(() => {
    if (seconds <= 0) return;
    const timer = setTimeout(() => setSeconds((s) => Math.max(0, s - 1)), 1000);
    return () => clearTimeout(timer);
  }, [seconds]);
  const start = useCallback((left: number = RESEND_COOLDOWN_SECONDS) => setSeconds(Math.max(0, Math.ceil(left))), []);
  return { seconds, start };
}

/**
 * Seconds until a new code may be asked for when the service refused because one was sent moments
 * ago (that code is still valid), else null.
 */
export function cooldownLeftOf(error: unknown): number | null {
  if (errorCodeOf(error) !== 'OTP_COOLDOWN') return null;
  const left = error instanceof ApiRequestError ? error.body?.current : undefined;
  return typeof left === 'number' && left > 0 ? left : RESEND_COOLDOWN_SECONDS;
}
