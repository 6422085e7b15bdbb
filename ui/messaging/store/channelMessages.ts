import { ApiRequestError } from '../../core/api';
import type { Attachment, Message } from '../types';
import { CATCH_UP_PAGE, catchUpChannels, type CatchUpDeps } from './catchUp';
import { useMessageStore } from './MessageStore';
import { hasReacted, toggleReaction } from './reactions';
import type { MessagesApi } from '../api/messagesApi';

export const PAGE_SIZE = 50;
const ROOM_HOLDER = 'channel-view';
const JOIN_ANSWER_MS = 5000;

/** What the channel operations reach outside the store. */
export interface ChannelDeps {
  api: Pick<
    MessagesApi,
    'list' | 'listAfter' | 'send' | 'edit' | 'remove' | 'addReaction' | 'removeReaction' | 'pin' | 'unpin'
  >;
  rooms: {
    join(channelId: string, holder: unknown): void;
    leave(channelId: string, holder: unknown): void;
    /** Channels some view holds now. */
    held(): readonly string[];
    /** Joins a room again and resolves once the service answered (or gave up waiting). */
    rejoin(channelId: string): Promise<void>;
  };
  currentUserId(): string | null;
  clearUnread(channelId: string): void;
}

/**
 * The channel side of messaging: opening channels with their first page, older pages, catching up
 * after a reconnection, sending, editing, deleting, reactions and pins. At most one list request
 * per channel runs at a time: loading older messages is skipped while one runs; catching up waits
 * for it.
 */
export function createChannelMessages(deps: ChannelDeps) {
  const store = useMessageStore;
  let openChannelId: string | null = null;
  const running = new Map<string, Promise<void>>();
  // One message's reaction requests go out one after the other, in the order the user toggled.
  const reactionQueues = new Map<string, Promise<void>>();

  /** Runs `job` after the channel's running list request, as the only one. */
  function queueList(channelId: string, job: () => Promise<void>): Promise<void> {
    const before = running.get(channelId) ?? Promise.resolve();
    const next = before.then(job).catch(() => undefined);
    running.set(channelId, next);
    void next.then(() => {
      if (running.get(channelId) === next) running.delete(channelId);
    });
    return next;
  }

  async function firstPage(channelId: string): Promise<void> {
    const page = await deps.api.list(channelId, PAGE_SIZE);
    store.getState().applyFirstPage(channelId, [...page.messages].reverse(), page.nextCursor, page.hasMore);
  }

  const catchUpDeps: CatchUpDeps = {
    held: (channelId) => store.getState().messages[channelId] ?? [],
    fetchAfter: (channelId, afterId, limit) => deps.api.listAfter(channelId, afterId, limit),
    merge: (channelId, messages) => store.getState().mergeMessages(channelId, messages),
    forget: (channelId, messageId) => store.getState().removeMessage(channelId, messageId),
    reload: (channelId) => firstPage(channelId),
    isGone: (err) => err instanceof ApiRequestError && err.status === 404,
  };

  function catchUp(channelId: string): Promise<void> {
    return queueList(channelId, () => catchUpChannels([channelId], catchUpDeps));
  }

  /**
   * After a reconnection: new messages first (page by page), then a fresh copy of the newest ones,
   * which brings the edits, deletions, reactions and pins made while the connection was down.
   */
  function catchUpAndRefresh(channelId: string): Promise<void> {
    return queueList(channelId, async () => {
      await catchUpChannels([channelId], catchUpDeps);
      try {
        const page = await deps.api.list(channelId, CATCH_UP_PAGE);
        store.getState().reconcileLatest(channelId, [...page.messages].reverse(), !page.hasMore);
      } catch {
        // The list stays as caught up; the next connection tries again.
      }
    });
  }

  return {
    get openChannelId() {
      return openChannelId;
    },

    /**
     * The active channel changed: the previous room is let go (it stays joined while another view
     * holds it), the new one held and its unread count cleared. A channel without a loaded page gets
     * its first page of 50; one that holds messages is caught up, since nobody may have been
     * listening to its room since they were loaded.
     */
    open(channelId: string | null): Promise<void> {
      if (channelId === openChannelId) return Promise.resolve();
      if (openChannelId) deps.rooms.leave(openChannelId, ROOM_HOLDER);
      openChannelId = channelId;
      if (!channelId) return Promise.resolve();
      deps.rooms.join(channelId, ROOM_HOLDER);
      deps.clearUnread(channelId);
      if (store.getState().loaded[channelId]) return catchUp(channelId);
      return queueList(channelId, () => firstPage(channelId));
    },

    /** Older messages of the open channel; nothing while a list request runs or nothing older exists. */
    loadMore(channelId: string): Promise<void> {
      const s = store.getState();
      const cursor = s.cursors[channelId];
      if (channelId !== openChannelId || s.hasMore[channelId] === false || !cursor || running.has(channelId)) {
        return Promise.resolve();
      }
      return queueList(channelId, async () => {
        const page = await deps.api.list(channelId, PAGE_SIZE, cursor);
        store.getState().prependMessages(channelId, [...page.messages].reverse(), page.nextCursor, page.hasMore);
      });
    },

    isLoading(channelId: string): boolean {
      return running.has(channelId);
    },

    /**
     * After every (re)connection: each held room is joined again and, once the service confirmed
     * the join, everything newer than the newest held message is fetched and merged in order, and
     * the newest messages are refreshed.
     */
    async catchUpAll(): Promise<void> {
      const held = new Set(deps.rooms.held());
      if (openChannelId) held.add(openChannelId);
      const loaded = store.getState().loaded;
      await Promise.all(
        [...held].map(async (channelId) => {
          await deps.rooms.rejoin(channelId);
          if (loaded[channelId]) await catchUpAndRefresh(channelId);
        }),
      );
    },

    /**
     * Sends text and attachments; the answer is added (the event's later copy is then a no-op). A
     * refusal rejects, so the composer's queue keeps the message for another try.
     */
    async send(channelId: string, text: string, attachments?: Attachment[], replyToId?: string): Promise<void> {
      const content = text.trim();
      if (!content && !attachments?.length) return;
      const message = await deps.api.send(channelId, {
        content,
        ...(attachments?.length ? { attachments } : {}),
        ...(replyToId ? { replyToId } : {}),
      });
      store.getState().addMessage(channelId, message);
    },

    async edit(channelId: string, messageId: string, text: string): Promise<void> {
      try {
        const message = await deps.api.edit(messageId, { content: text });
        store.getState().updateMessage(channelId, messageId, message);
      } catch {
        // The message keeps its text.
      }
    },

    async remove(channelId: string, messageId: string): Promise<void> {
      try {
        await deps.api.remove(messageId);
        store.getState().removeMessage(channelId, messageId);
      } catch {
        // The message stays.
      }
    },

    /** Toggles the user's reaction at once and puts the previous reactions back if the service refuses. */
    async toggleReaction(channelId: string, messageId: string, emoji: string): Promise<void> {
      const userId = deps.currentUserId();
      const message = store.getState().messages[channelId]?.find((m) => m.id === messageId);
      if (!userId || !message) return;
      const previous = message.reactions;
      const had = hasReacted(previous, emoji, userId);
      store.getState().updateMessage(channelId, messageId, { reactions: toggleReaction(previous, emoji, userId) });
      const request = async () => {
        try {
          if (had) await deps.api.removeReaction(messageId, emoji);
          else await deps.api.addReaction(messageId, emoji);
        } catch {
          store.getState().updateMessage(channelId, messageId, { reactions: previous });
        }
      };
      const next = (reactionQueues.get(messageId) ?? Promise.resolve()).then(request);
      reactionQueues.set(messageId, next);
      await next;
      if (reactionQueues.get(messageId) === next) reactionQueues.delete(messageId);
    },

    async pin(channelId: string, messageId: string): Promise<void> {
      try {
        const { pinnedAt, pinnedById } = await deps.api.pin(messageId);
        store.getState().updateMessage(channelId, messageId, { isPinned: true, pinnedAt, pinnedById });
      } catch {
        // Stays unpinned; the service's limit text arrives as its error.
      }
    },

    async unpin(channelId: string, messageId: string): Promise<void> {
      try {
        await deps.api.unpin(messageId);
        store.getState().updateMessage(channelId, messageId, { isPinned: false, pinnedAt: null, pinnedById: null });
      } catch {
        // Stays pinned.
      }
    },
  };
}

export type ChannelMessages = ReturnType<typeof createChannelMessages>;

/** Gives a join acknowledgement a deadline so a silent service never stalls catching up. */
export function ackWithin(send: (ack: () => void) => void, ms = JOIN_ANSWER_MS): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    send(() => {
      clearTimeout(timer);
      resolve();
    });
  });
}

export type { Message };
