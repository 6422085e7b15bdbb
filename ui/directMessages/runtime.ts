import type { DmChannel, Message, ServerEventPayload } from '@kavrim/contract';
import { ApiRequestError, storageApi } from '../core/api';
import { useAuthStore } from '../core/auth';
import { realtimeGateway } from '../core/realtime';
import { useChatTargetStore } from '../messaging';
import { dmApi, type DmApi } from './api/dmApi';
import { headerTitleOf } from './model/conversations';
import { useDmStore } from './store/DmStore';

/** Messages per page of a conversation's history, and per catch-up request. */
export const DM_PAGE = 50;
const CATCH_UP_PAGE = 100;

export interface DmRuntimeDeps {
  api: Pick<DmApi, 'list' | 'markRead' | 'messages' | 'messagesAfter' | 'send' | 'open'>;
  gateway: {
    joinDmChannel(id: string): void;
    leaveDmChannel(id: string): void;
    emit(event: 'dm:message:delete', payload: { channelId: string; messageId: string }): void;
  };
  store: typeof useDmStore;
  userId(): string | null;
  /** Points the composer at the open conversation, with its title as placeholder (null clears it). */
  setChatTarget(id: string | null, title: string): void;
}

/**
 * The conversation operations: the list, opening (rooms, mark read, first page or catching up),
 * older pages, sending and deleting, the pushed events, and catching up after a reconnection.
 * Failures are silent and keep the store as it was.
 */
export function createDmRuntime(deps: DmRuntimeDeps) {
  const { api, gateway, store } = deps;
  const loading = new Set<string>();

  const markRead = (id: string) => api.markRead(id).catch(() => undefined);

  async function loadList(): Promise<void> {
    try {
      store.getState().setDmChannels(await api.list());
    } catch {
      // keep the previous list
    }
  }

  async function loadFirstPage(id: string): Promise<void> {
    if (loading.has(id)) return;
    loading.add(id);
    try {
      const page = await api.messages(id, DM_PAGE);
      store.getState().setDmMessages(id, [...page.messages].reverse(), page.nextCursor, page.hasMore);
    } catch {
      // the list stays empty; opening again retries
    } finally {
      loading.delete(id);
    }
  }

  async function loadMore(id: string): Promise<void> {
    const s = store.getState();
    const cursor = s.dmCursors[id];
    if (s.dmHasMore[id] === false || !cursor || loading.has(id)) return;
    loading.add(id);
    try {
      const page = await api.messages(id, DM_PAGE, cursor);
      store.getState().prependDmMessages(id, [...page.messages].reverse(), page.nextCursor, page.hasMore);
    } catch {
      // unchanged
    } finally {
      loading.delete(id);
    }
  }

  /** Everything after the newest held message; a newest message deleted meanwhile reloads the first page. */
  async function catchUpConversation(id: string): Promise<void> {
    const held = store.getState().dmMessages[id];
    const newest = held?.[held.length - 1];
    if (!newest) return loadFirstPage(id);
    let after = newest.id;
    try {
      for (;;) {
        const page = await api.messagesAfter(id, after, CATCH_UP_PAGE);
        store.getState().addDmMessages(id, page.messages);
        if (!page.hasMore || !page.nextCursor || page.nextCursor === after) return;
        after = page.nextCursor;
      }
    } catch (err) {
      if (err instanceof ApiRequestError && err.status === 404) await loadFirstPage(id);
    }
  }

  function open(id: string | null): void {
    const s = store.getState();
    const previous = s.activeDmChannelId;
    if (previous === id) return;
    if (previous) gateway.leaveDmChannel(previous);
    s.setActiveDmChannel(id);
    if (!id) {
      deps.setChatTarget(null, '');
      return;
    }
    s.clearDmUnread(id);
    void markRead(id);
    gateway.joinDmChannel(id);
    if (s.dmMessages[id] === undefined) void loadFirstPage(id);
    else void catchUpConversation(id);
    const channel = s.dmChannels.find((c) => c.id === id);
    deps.setChatTarget(id, channel ? headerTitleOf(channel, deps.userId()) : '');
  }

  async function send(id: string, text: string, attachments?: Message['attachments']): Promise<void> {
    const content = text.trim();
    if (!content && !attachments?.length) return;
    const message = await api.send(id, content, attachments);
    store.getState().addDmMessage(id, message);
  }

  /**
   * Opens the conversation with one user, created on the service when it does not exist yet, and
   * sends it `text` when given. A refusal (a block, an unknown user) rejects with the service's error.
   */
  async function messageUser(userId: string, text?: string): Promise<void> {
    const channel = await api.open(userId);
    store.getState().addDmChannel(channel);
    open(channel.id);
    if (text?.trim()) await send(channel.id, text);
  }

  function deleteOwn(id: string, messageId: string): void {
    gateway.emit('dm:message:delete', { channelId: id, messageId });
    store.getState().removeDmMessage(id, messageId);
  }

  const events = {
    'dm:new': (payload: ServerEventPayload<'dm:new'>) => {
      if (!payload?.dmChannelId || !payload.message?.id) return;
      const id = payload.dmChannelId;
      const s = store.getState();
      s.addDmMessage(id, payload.message as unknown as Message);
      // A copy already held (the send's answer, a repeated event) counts nothing again.
      if (store.getState().dmMessages[id] === s.dmMessages[id]) return;
      if (s.activeDmChannelId === id) void markRead(id);
      else if ((payload.message as { userId?: string }).userId !== deps.userId()) s.incrementDmUnread(id);
      if (!s.dmChannels.some((c) => c.id === id)) void loadList();
    },
    'dm:member_added': (payload: ServerEventPayload<'dm:member_added'>) => {
      if (!payload?.dmChannelId || !payload.member?.userId) return;
      store.getState().appendDmMember(payload.dmChannelId, payload.member as unknown as DmChannel['members'][number]);
    },
    'dm:channel_created': () => void loadList(),
    'dm:message:edited': (payload: ServerEventPayload<'dm:message:edited'>) => {
      if (!payload?.dmChannelId || !payload.message?.id) return;
      store.getState().updateDmMessage(payload.dmChannelId, payload.message.id, payload.message as Partial<Message>);
    },
    'dm:message:deleted': (payload: ServerEventPayload<'dm:message:deleted'>) => {
      if (!payload?.dmChannelId || !payload.messageId) return;
      store.getState().removeDmMessage(payload.dmChannelId, payload.messageId);
    },
    'dm:message:reaction': (payload: ServerEventPayload<'dm:message:reaction'>) => {
      if (!payload?.dmChannelId || !payload.messageId || typeof payload.reactions !== 'object') return;
      store.getState().updateDmMessage(payload.dmChannelId, payload.messageId, { reactions: payload.reactions });
    },
  };

  /** After a (re)connection: fresh list and unread counts, and what the open conversation missed. */
  async function catchUp(): Promise<void> {
    const active = store.getState().activeDmChannelId;
    await Promise.all([loadList(), active ? catchUpConversation(active) : Promise.resolve()]);
    if (active) void markRead(active);
  }

  return { loadList, loadMore, open, send, messageUser, deleteOwn, events, catchUp };
}

export type DmRuntime = ReturnType<typeof createDmRuntime>;

/** The page's runtime on the real service, gateway and composer. */
export const dmRuntime: DmRuntime = createDmRuntime({
  api: dmApi,
  gateway: realtimeGateway,
  store: useDmStore,
  userId: () => useAuthStore.getState().user?.id ?? null,
  setChatTarget: (id, title) => {
    if (!id) {
      useChatTargetStore.getState().setTarget(null);
      return;
    }
    useChatTargetStore.getState().setTarget({
      key: `dm:${id}`,
      placeholder: title,
      onSend: (text, attachments) => dmRuntime.send(id, text, attachments),
      onUploadFile: (file, onProgress) => storageApi.upload(file, onProgress),
      onTyping: () => undefined,
    });
  },
});
