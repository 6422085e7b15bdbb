import { useCallback, useEffect, useState } from 'react';

export const RESEND_COOLDOWN_SECONDS = 60;

/** A once-a-second countdown; `start()` sets it to 60 again. */
export function useCooldown(): { seconds: number; start(): void } {
  const [seconds, setSeconds] = useState(0);
  useEffect(() => {
    if (seconds <= 0) return;
    const timer = setTimeout(() => setSeconds((s) => Math.max(0, s - 1)), 1000);
    return () => clearTimeout(timer);
  }, [seconds]);
  const start = useCallback(() => setSeconds(RESEND_COOLDOWN_SECONDS), []);
  return { seconds, start };
}
