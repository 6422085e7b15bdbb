import { useEffect, useRef } from 'react';
import { useAuthStore } from '../../core/auth';
import { isInHost } from '../../core/host';
import { shellSlots } from '../slots';
import { useSplashStore } from '../splash/SplashStore';
import { WindowSizeRule } from './windowSizeRule';

export const FIRST_UPDATE_CHECK_MS = 3000;
export const UPDATE_CHECK_INTERVAL_MS = 1_800_000;

/** Inside the host: an update check 3 s after mounting, then every 30 minutes. */
export function useUpdateChecks() {
  useEffect(() => {
    if (!isInHost()) return;
    const check = () => shellSlots().actions.checkForUpdate();
    let interval: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      check();
      interval = setInterval(check, UPDATE_CHECK_INTERVAL_MS);
    }, FIRST_UPDATE_CHECK_MS);
    return () => {
      clearTimeout(first);
      clearInterval(interval);
    };
  }, []);
}

/** Inside the host, once the splash has ended: the window size follows the signed-in state. */
export function useWindowSizeFollowsSession() {
  const ended = useSplashStore((s) => s.ended);
  const signedIn = useAuthStore((s) => s.isAuthenticated);
  const rule = useRef<WindowSizeRule | null>(null);
  useEffect(() => {
    if (!ended || !isInHost()) return;
    rule.current ??= new WindowSizeRule();
    rule.current.evaluate(signedIn);
  }, [ended, signedIn]);
}
