import type { Message, MessagePage } from '../types';

/** Messages asked for per catching-up request (the service's largest page). */
export const CATCH_UP_PAGE = 100;
/** Newest ids tried before a channel is reloaded instead (each was deleted meanwhile). */
const GONE_RETRIES = 5;

export interface CatchUpDeps {
  /** The channel's list as held now, oldest first (read again before every request). */
  held(channelId: string): readonly Message[];
  fetchAfter(channelId: string, afterId: string, limit: number): Promise<MessagePage>;
  merge(channelId: string, messages: Message[]): void;
  /** The held message was deleted while the client was away. */
  forget(channelId: string, messageId: string): void;
  /** Loads the newest page again when no held message is known to the service any more. */
  reload(channelId: string): Promise<void>;
  isGone(err: unknown): boolean;
}

/**
 * Brings one channel up to date: asks for what is newer than the newest held message and merges
 * it in order, page after page while the service says more exists. Ids already held are no-ops, so
 * events arriving meanwhile and overlapping answers never duplicate anything. A newest message the
 * service no longer knows (deleted meanwhile) is dropped and the next one tried. A channel holding
 * nothing is left to its first load.
 */
export async function catchUpChannel(channelId: string, deps: CatchUpDeps): Promise<void> {
  let gone = 0;
  let after = newestId(deps.held(channelId));
  while (after) {
    let page: MessagePage;
    try {
      page = await deps.fetchAfter(channelId, after, CATCH_UP_PAGE);
    } catch (err) {
      if (!deps.isGone(err)) throw err;
      deps.forget(channelId, after);
      gone += 1;
      if (gone >= GONE_RETRIES) return deps.reload(channelId);
      after = newestId(deps.held(channelId));
      if (!after) return deps.reload(channelId);
      continue;
    }
    if (page.messages.length > 0) deps.merge(channelId, page.messages);
    if (!page.hasMore || page.messages.length === 0) return;
    after = page.nextCursor ?? newestOf(page.messages);
  }
}

/**
 * Catches up every channel in `channelIds`, one after the other; a channel that fails keeps what
 * it holds and the next one is tried.
 */
export async function catchUpChannels(channelIds: readonly string[], deps: CatchUpDeps): Promise<void> {
  for (const channelId of channelIds) {
    try {
      await catchUpChannel(channelId, deps);
    } catch {
      // A background refresh fails silently; the next connection tries again.
    }
  }
}

function newestId(list: readonly Message[]): string | null {
  return list.length > 0 ? list[list.length - 1]!.id : null;
}

function newestOf(messages: readonly Message[]): string | null {
  let newest: Message | null = null;
  for (const m of messages) if (!newest || Date.parse(m.createdAt) >= Date.parse(newest.createdAt)) newest = m;
  return newest?.id ?? null;
}
