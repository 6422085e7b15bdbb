import { useEffect } from 'react';
import { useAuthStore } from '../../core/auth';

/** Restores the stored session once per page load. */
export function SessionRestore() {
  useEffect(() => {
    void useAuthStore.getState().restoreSession();
  }, []);
  return null;
}
