import { create } from 'zustand';
import type { Message } from '../types';
import { mergeMessages, reconcileMessages } from './merge';

export interface MessageState {
  /** Loaded messages per channel, oldest first. */
  messages: Record<string, Message[]>;
  /** Whether older messages exist; an absent entry counts as true. */
  hasMore: Record<string, boolean>;
  /** Cursor of the next older page. */
  cursors: Record<string, string | null>;
  /** Who is typing now, per channel. */
  typingUsers: Record<string, string[]>;
  /** Seconds before the user may send again; one value for the whole client. */
  slowModeCooldown: number;
  /** Channels whose first page has been applied (by the channel view or the dashboard). */
  loaded: Record<string, true>;
}

export interface MessageActions {
  /** Replaces the list, cursor and more-flag of a channel. */
  setMessages(channelId: string, messages: Message[], cursor: string | null, hasMore: boolean): void;
  /** A first page: merged with anything an event brought meanwhile. */
  applyFirstPage(channelId: string, messages: Message[], cursor: string | null, hasMore: boolean): void;
  /** Older messages go before the held ones; cursor and more-flag are replaced. */
  prependMessages(channelId: string, older: Message[], cursor: string | null, hasMore: boolean): void;
  /** Adds one message in order unless its id is present. */
  addMessage(channelId: string, message: Message): void;
  /** Merges newer messages in order; ids already held are no-ops. */
  mergeMessages(channelId: string, messages: Message[]): void;
  /** Aligns the held list with a fresh copy of the newest messages (oldest first); see `reconcileMessages`. */
  reconcileLatest(channelId: string, fresh: Message[], complete: boolean): void;
  updateMessage(channelId: string, messageId: string, fields: Partial<Message>): void;
  removeMessage(channelId: string, messageId: string): void;
  clearMessages(channelId: string): void;
  setTypingUsers(channelId: string, names: string[]): void;
  setSlowModeCooldown(seconds: number): void;
  reset(): void;
}

export type MessageStore = MessageState & MessageActions;

const EMPTY: MessageState = {
  messages: {},
  hasMore: {},
  cursors: {},
  typingUsers: {},
  slowModeCooldown: 0,
  loaded: {},
};

function without<T>(record: Record<string, T>, key: string): Record<string, T> {
  if (!(key in record)) return record;
  const next = { ...record };
  delete next[key];
  return next;
}

/**
 * Messages of server channels, loaded page by page and kept live by the realtime events. Lists are
 * never trimmed and survive leaving a channel; an id already present is never added twice.
 */
export const useMessageStore = create<MessageStore>()((set) => ({
  ...EMPTY,
  setMessages: (channelId, messages, cursor, hasMore) =>
    set((s) => ({
      messages: { ...s.messages, [channelId]: mergeMessages([], messages) },
      cursors: { ...s.cursors, [channelId]: cursor },
      hasMore: { ...s.hasMore, [channelId]: hasMore },
      loaded: { ...s.loaded, [channelId]: true },
    })),
  applyFirstPage: (channelId, messages, cursor, hasMore) =>
    set((s) => ({
      messages: { ...s.messages, [channelId]: mergeMessages(s.messages[channelId] ?? [], messages) },
      cursors: { ...s.cursors, [channelId]: cursor },
      hasMore: { ...s.hasMore, [channelId]: hasMore },
      loaded: { ...s.loaded, [channelId]: true },
    })),
  prependMessages: (channelId, older, cursor, hasMore) =>
    set((s) => ({
      messages: { ...s.messages, [channelId]: mergeMessages(s.messages[channelId] ?? [], older) },
      cursors: { ...s.cursors, [channelId]: cursor },
      hasMore: { ...s.hasMore, [channelId]: hasMore },
    })),
  addMessage: (channelId, message) =>
    set((s) => {
      const held = s.messages[channelId] ?? [];
      const next = mergeMessages(held, [message]);
      return next === held ? s : { messages: { ...s.messages, [channelId]: next } };
    }),
  mergeMessages: (channelId, incoming) =>
    set((s) => {
      const held = s.messages[channelId] ?? [];
      const next = mergeMessages(held, incoming);
      return next === held ? s : { messages: { ...s.messages, [channelId]: next } };
    }),
  reconcileLatest: (channelId, fresh, complete) =>
    set((s) => {
      const held = s.messages[channelId] ?? [];
      const next = reconcileMessages(held, fresh, complete);
      return next === held ? s : { messages: { ...s.messages, [channelId]: next } };
    }),
  updateMessage: (channelId, messageId, fields) =>
    set((s) => {
      const held = s.messages[channelId];
      const index = held?.findIndex((m) => m.id === messageId) ?? -1;
      if (!held || index < 0) return s;
      const next = held.slice();
      next[index] = { ...held[index]!, ...fields, id: messageId };
      return { messages: { ...s.messages, [channelId]: next } };
    }),
  removeMessage: (channelId, messageId) =>
    set((s) => {
      const held = s.messages[channelId];
      if (!held?.some((m) => m.id === messageId)) return s;
      return { messages: { ...s.messages, [channelId]: held.filter((m) => m.id !== messageId) } };
    }),
  clearMessages: (channelId) =>
    set((s) => ({
      messages: without(s.messages, channelId),
      cursors: without(s.cursors, channelId),
      hasMore: without(s.hasMore, channelId),
      loaded: without(s.loaded, channelId),
    })),
  setTypingUsers: (channelId, names) => set((s) => ({ typingUsers: { ...s.typingUsers, [channelId]: names } })),
  setSlowModeCooldown: (seconds) => set({ slowModeCooldown: Math.max(0, Math.floor(seconds)) }),
  reset: () => set({ ...EMPTY }),
}));

/** The message with `messageId` in a channel's list. */
export function findMessage(channelId: string, messageId: string): Message | undefined {
  return useMessageStore.getState().messages[channelId]?.find((m) => m.id === messageId);
}
