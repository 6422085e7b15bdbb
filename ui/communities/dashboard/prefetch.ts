import type { ChannelMessagePage } from '@kavrim/contract';
import type { CardMessagePage } from './cardMessages';

export const PREFETCH_LIMIT = 5;
export const PREFETCH_PAUSE_MS = 200;

export interface PrefetchDeps {
  /** Takes and releases the dashboard's hold on a channel room. */
  join(channelId: string): void;
  leave(channelId: string): void;
  hasMessages(channelId: string): boolean;
  fetchLatest(channelId: string, limit: number): Promise<ChannelMessagePage>;
  store(channelId: string, page: CardMessagePage): void;
  sleep(ms: number): Promise<void>;
}

/**
 * The dashboard's rooms and message previews for one set of non-voice channels: holds every room,
 * then fetches the newest messages of each channel that has none, one channel after the other with
 * a pause between. `stop` (the set changed, the server changed, the dashboard closed) ends the loop
 * after the request in flight and lets every room go; a room another view holds stays joined.
 */
export function startPrefetch(
  channelIds: readonly string[],
  deps: PrefetchDeps,
): { stop(): void; done: Promise<void> } {
  let stopped = false;
  const held = [...new Set(channelIds)];
  for (const id of held) deps.join(id);
  const done = (async () => {
    let first = true;
    for (const id of held) {
      if (stopped) return;
      if (deps.hasMessages(id)) continue;
      if (!first) await deps.sleep(PREFETCH_PAUSE_MS);
      if (stopped) return;
      first = false;
      try {
        const page = await deps.fetchLatest(id, PREFETCH_LIMIT);
        if (stopped) return;
        deps.store(id, { messages: [...page.messages].reverse(), nextCursor: page.nextCursor, hasMore: page.hasMore });
      } catch {
        // A channel that fails is skipped; its card shows its topic.
      }
    }
  })();
  return {
    done,
    stop: () => {
      if (stopped) return;
      stopped = true;
      for (const id of held) deps.leave(id);
    },
  };
}
