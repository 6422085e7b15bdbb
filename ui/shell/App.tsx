import { BrowserRouter } from 'react-router-dom';
import { DialogHost } from './dialogs/DialogHost';
import { AppRoutes } from './routes/AppRoutes';
import { shellSlots } from './slots';
import { Splash } from './splash/Splash';
import { GlobalInputGuards } from './startup/GlobalInputGuards';
import { SessionRestore } from './startup/SessionRestore';
import { useUpdateChecks, useWindowSizeFollowsSession } from './startup/useStartupEffects';
import { ToastStack } from './toasts/ToastStack';

/** The root, mounted in start-up order (wiring before it: plugins.ts); the routes live underneath the splash. */
export function App() {
  const { UpdateDialog, SessionSideEffects } = shellSlots();
  useUpdateChecks();
  useWindowSizeFollowsSession();
  return (
    <BrowserRouter>
      <SessionRestore />
      <SessionSideEffects />
      <GlobalInputGuards />
      <Splash />
      <AppRoutes />
      <ToastStack />
      <DialogHost />
      <UpdateDialog />
    </BrowserRouter>
  );
}
