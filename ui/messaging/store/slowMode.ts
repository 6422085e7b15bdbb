import { systemTimers, type Timers } from './clock';

/**
 * The slow-mode countdown: `start(seconds)` sets the value and lowers it by one every second until
 * it reaches 0 (a value of 1 or less becomes 0). A new start replaces the running countdown.
 */
export function createSlowModeCountdown(set: (seconds: number) => void, timers: Timers = systemTimers) {
  let interval: unknown = null;
  let remaining = 0;
  const clear = () => {
    if (interval !== null) timers.clearInterval(interval);
    interval = null;
  };
  return {
    start(seconds: number): void {
      clear();
      remaining = Number.isFinite(seconds) ? Math.max(0, Math.ceil(seconds)) : 0;
      set(remaining);
      if (remaining <= 0) return;
      interval = timers.setInterval(() => {
        remaining = remaining <= 1 ? 0 : remaining - 1;
        set(remaining);
        if (remaining === 0) clear();
      }, 1000);
    },
    stop(): void {
      clear();
      remaining = 0;
      set(0);
    },
  };
}
