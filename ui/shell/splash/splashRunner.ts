import type { StartupUpdate } from '../slots';
import type { SplashState } from './SplashStore';

/** Keys of the status line; Turkish "Güncellemeler kontrol ediliyor...", "Başlatılıyor..." and so on. */
export const SPLASH_TEXTS = {
  checking: 'splash.checking',
  downloading: 'splash.downloading',
  installing: 'splash.installing',
  launching: 'splash.launching',
  failed: 'splash.failed',
} as const;

export const SPLASH_FADE_OUT_MS = 700;

export interface SplashDeps {
  inHost: boolean;
  startupUpdate(): Promise<StartupUpdate>;
  relaunch(): Promise<void>;
  sleep(ms: number): Promise<void>;
  set(changes: Partial<Omit<SplashState, 'update'>>): void;
  /** Stops the run when the page goes away. */
  cancelled(): boolean;
}

/**
 * The splash's stages, from mount to removal. Times are counted from mount: 100 ms to "visible",
 * 1500 ms to "checking". Any failure in the update path ends the splash and the program goes on.
 */
export async function runSplash(d: SplashDeps): Promise<void> {
  await d.sleep(100);
  if (d.cancelled()) return;
  d.set({ stage: 'visible' });
  await d.sleep(1400);
  if (d.cancelled()) return;
  d.set({ stage: 'checking', statusText: SPLASH_TEXTS.checking });

  let launchWait = 1200;
  try {
    if (!d.inHost) {
      await d.sleep(1000);
    } else {
      const update = await d.startupUpdate();
      if (update.kind === 'available') {
        d.set({ stage: 'downloading', statusText: SPLASH_TEXTS.downloading, progress: 0 });
        await update.downloadAndInstall((percent) =>
          d.set({ progress: Math.max(0, Math.min(100, Math.round(percent))) }),
        );
        d.set({ stage: 'installing', statusText: SPLASH_TEXTS.installing, progress: 100 });
        await d.sleep(1000);
        // The program restarts into the new version; the splash stays up until then.
        await d.relaunch();
        return;
      }
    }
    if (d.cancelled()) return;
    d.set({ stage: 'launching', statusText: SPLASH_TEXTS.launching });
  } catch {
    if (d.cancelled()) return;
    launchWait = 1500;
    d.set({ stage: 'launching', statusText: SPLASH_TEXTS.failed, progress: -1 });
  }
  await d.sleep(launchWait);
  if (d.cancelled()) return;
  d.set({ stage: 'exit' });
  await d.sleep(SPLASH_FADE_OUT_MS);
  if (d.cancelled()) return;
  d.set({ ended: true });
}
