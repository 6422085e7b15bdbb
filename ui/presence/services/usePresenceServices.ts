import { useEffect } from 'react';
import { useAuthStore } from '../../core/auth';
import { hostCommands, isInHost } from '../../core/host';
import { realtimeGateway } from '../../core/realtime';
import { findGameByProcess } from '../../games';
import { GameActivityPoller } from './GameActivityPoller';
import { IdleWatcher } from './IdleWatcher';

declare global {
  interface Window {
    /** End-to-end tests only (with `__KAVRIM_E2E__`): a shorter stretch before the automatic idle. */
    __KAVRIM_IDLE_MS__?: number;
  }
}

function idleAfterForTests(): number | undefined {
  const value = window.__KAVRIM_E2E__ === true ? window.__KAVRIM_IDLE_MS__ : undefined;
  return typeof value === 'number' && value > 0 ? value : undefined;
}

/** The running game, named as the catalogue names it when the host's process name is known there. */
async function detectGame(): Promise<{ game_name: string } | null> {
  const running = await hostCommands.detectRunningGames();
  if (!running) return null;
  return { game_name: findGameByProcess(running.process_name)?.name ?? running.game_name };
}

/**
 * Runs the idle watcher and, inside the desktop host, the running-game poller while the main
 * layout is shown. The poller starts over on every new connection, so a game still running is
 * published to a service that forgot it with the previous connection.
 */
export function usePresenceServices(): void {
  useEffect(() => {
    const idle = new IdleWatcher({
      target: window,
      isConnected: () => realtimeGateway.current()?.connected === true,
      ownStatus: () => useAuthStore.getState().user?.status,
      publish: (payload) => realtimeGateway.emit('presence:update', payload),
      idleAfterMs: idleAfterForTests(),
    });
    idle.start();
    return () => idle.stop();
  }, []);

  useEffect(() => {
    if (!isInHost()) return undefined;
    let poller: GameActivityPoller | null = null;
    const restart = (): void => {
      poller?.stop();
      poller = new GameActivityPoller({
        detect: detectGame,
        publish: (payload) => realtimeGateway.emit('presence:activity', payload),
      });
      poller.start();
    };
    restart();
    const stopHearing = realtimeGateway.addConnectListener(restart);
    return () => {
      stopHearing();
      poller?.stop();
    };
  }, []);
}
