import { useEffect } from 'react';
import { isInHost } from '../../core/host';
import { installInputGuards } from './inputGuards';
import { replaceNativeDialogs } from './nativeDialogs';

/** Keys the page swallows, where selection may start, and the in-page alert/confirm/prompt. */
export function GlobalInputGuards() {
  useEffect(() => {
    replaceNativeDialogs();
    return installInputGuards(isInHost());
  }, []);
  return null;
}
