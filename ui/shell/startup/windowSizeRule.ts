import { hostCommands, hostWindow } from '../../core/host';
import { useWindowModeStore } from '../../core/layout';

export const SIGNED_OUT_SIZE = { width: 580, height: 480 } as const;

const ignore = () => undefined;

/**
 * Keeps the host window's size in step with the session. It remembers the signed-in state it last
 * acted on (initially signed out), so a signed-out first evaluation leaves the host's start size.
 */
export class WindowSizeRule {
  private lastSignedIn = false;

  evaluate(signedIn: boolean): void {
    if (signedIn === this.lastSignedIn) return;
    this.lastSignedIn = signedIn;
    // Window operations are fire-and-forget: each failure is dropped and the next step still runs.
    if (signedIn) {
      useWindowModeStore.getState().setMode('medium');
      hostCommands.setWindowMode('medium').catch(ignore);
      return;
    }
    const { width, height } = SIGNED_OUT_SIZE;
    hostWindow.setDecorations(false).catch(ignore);
    hostWindow.setResizable(false).catch(ignore);
    hostWindow.setMinSize(width, height).catch(ignore);
    hostWindow.setSize(width, height).catch(ignore);
    hostWindow.center().catch(ignore);
  }
}
