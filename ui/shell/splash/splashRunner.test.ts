import { describe, expect, it } from 'vitest';
import { runSplash, SPLASH_TEXTS, type SplashDeps } from './splashRunner';
import type { StartupUpdate } from '../slots';

/** Runs the splash on a virtual clock, recording each change with the time it happened. */
async function run(inHost: boolean, startupUpdate: () => Promise<StartupUpdate>) {
  let now = 0;
  const log: [number, Record<string, unknown>][] = [];
  let relaunchedAt = -1;
  const deps: SplashDeps = {
    inHost,
    startupUpdate,
    relaunch: async () => {
      relaunchedAt = now;
    },
    sleep: async (ms) => {
      now += ms;
    },
    set: (changes) => log.push([now, changes]),
    cancelled: () => false,
  };
  await runSplash(deps);
  return { log, relaunchedAt };
}

const noUpdate = async (): Promise<StartupUpdate> => ({ kind: 'none' });

describe('splash stages', () => {
  it('outside the host: the short path ends after launching', async () => {
    const { log } = await run(false, noUpdate);
    expect(log).toEqual([
      [100, { stage: 'visible' }],
      [1500, { stage: 'checking', statusText: SPLASH_TEXTS.checking }],
      [2500, { stage: 'launching', statusText: SPLASH_TEXTS.launching }],
      [3700, { stage: 'exit' }],
      [4400, { ended: true }],
    ]);
  });

  it('inside the host without an update: launching right after the check', async () => {
    const { log } = await run(true, noUpdate);
    expect(log.slice(2)).toEqual([
      [1500, { stage: 'launching', statusText: SPLASH_TEXTS.launching }],
      [2700, { stage: 'exit' }],
      [3400, { ended: true }],
    ]);
  });

  it('an offered update downloads with progress, installs and relaunches without ending', async () => {
    const { log, relaunchedAt } = await run(true, async () => ({
      kind: 'available',
      downloadAndInstall: async (onProgress) => {
        onProgress(42.4);
        onProgress(100);
      },
    }));
    expect(log.slice(2)).toEqual([
      [1500, { stage: 'downloading', statusText: SPLASH_TEXTS.downloading, progress: 0 }],
      [1500, { progress: 42 }],
      [1500, { progress: 100 }],
      [1500, { stage: 'installing', statusText: SPLASH_TEXTS.installing, progress: 100 }],
    ]);
    expect(relaunchedAt).toBe(2500);
  });

  it.each([
    ['the check fails', async () => Promise.reject(new Error('offline'))],
    [
      'the download fails',
      async (): Promise<StartupUpdate> => ({
        kind: 'available',
        downloadAndInstall: async () => Promise.reject(new Error('bad signature')),
      }),
    ],
  ])('when %s the splash says so and ends 1500 ms later', async (_name, check) => {
    const { log } = await run(true, check as () => Promise<StartupUpdate>);
    const failedAt = log.findIndex(([, c]) => c.statusText === SPLASH_TEXTS.failed);
    expect(log[failedAt]![1]).toMatchObject({ stage: 'launching' });
    const [at] = log[failedAt]!;
    expect(log.slice(failedAt + 1)).toEqual([
      [at + 1500, { stage: 'exit' }],
      [at + 2200, { ended: true }],
    ]);
  });
});
