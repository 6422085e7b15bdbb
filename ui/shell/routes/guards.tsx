import type { ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useAuthStore } from '../../core/auth';

/** An empty screen in the background colour while the answer is not known yet. */
function BlankScreen() {
  return <div className="blank-screen" data-testid="blank-screen" />;
}

/** Signed-in screens: blank while the session is restored, else the content or "/login". */
export function RequireAuth({ children }: { children: ReactNode }) {
  const isLoading = useAuthStore((s) => s.isLoading);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  if (isLoading) return <BlankScreen />;
  if (!isAuthenticated) return <Navigate to="/login" replace />;
  return <>{children}</>;
}

/** Sign-in screens: shown to signed-out users and to users who still have to finish setup. */
export function GuestOnly({ children }: { children: ReactNode }) {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const user = useAuthStore((s) => s.user);
  if (isAuthenticated && !user) return <BlankScreen />;
  if (isAuthenticated && user && !user.needsSetup) return <Navigate to="/" replace />;
  return <>{children}</>;
}
