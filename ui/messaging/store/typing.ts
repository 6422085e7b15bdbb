import { systemTimers, type Timers } from './clock';

export const TYPING_STOP_MS = 3000;

export interface TypingSignals {
  start(channelId: string): void;
  stop(channelId: string): void;
}

/**
 * The own typing signal of the composer: every keystroke sends "typing:start" and restarts a 3 s
 * timer whose end sends "typing:stop". Switching channels stops the previous channel at once.
 */
export function createTypingReporter(signals: TypingSignals, timers: Timers = systemTimers) {
  let timer: unknown = null;
  let channel: string | null = null;
  const finish = () => {
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    const stopped = channel;
    channel = null;
    if (stopped) signals.stop(stopped);
  };
  return {
    handleTyping(channelId: string): void {
      if (channel && channel !== channelId) finish();
      if (timer !== null) timers.clearTimeout(timer);
      channel = channelId;
      signals.start(channelId);
      timer = timers.setTimeout(finish, TYPING_STOP_MS);
    },
    /** Ends a running signal now (message sent, channel closed). */
    stop: finish,
  };
}

/** Typing lists: a name added once, removed by its stop. */
export function withTyping(names: readonly string[] | undefined, name: string): string[] {
  const list = names ?? [];
  return list.includes(name) ? (list as string[]) : [...list, name];
}

export function withoutTyping(names: readonly string[] | undefined, name: string): string[] {
  return (names ?? []).filter((n) => n !== name);
}
