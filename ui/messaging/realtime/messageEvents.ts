import type { HandlersFor } from '../../core/subsystem';
import { useMessageStore } from '../store/MessageStore';
import type { Message } from '../types';
import { withTyping, withoutTyping } from '../store/typing';

export type MessageEventName =
  | 'message:new'
  | 'message:edited'
  | 'message:deleted'
  | 'message:reaction'
  | 'message:slowmode'
  | 'message:pinned'
  | 'message:unpinned'
  | 'typing:start'
  | 'typing:stop';

export interface MessageEventDeps {
  /** A message by someone else arrived in a channel the user is not looking at. */
  onUnseen(channelId: string, authorId: string): void;
  startSlowMode(seconds: number): void;
}

const isId = (value: unknown): value is string => typeof value === 'string' && value.length > 0;
const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;

/**
 * The pushed message events, applied exactly as the REST answers of the same operations are. A
 * malformed payload is ignored; an event for a message that is not loaded changes nothing.
 */
export function messageEventHandlers(deps: MessageEventDeps): HandlersFor<MessageEventName> {
  const store = useMessageStore;
  return {
    'message:new': ({ channelId, message }) => {
      if (!isId(channelId) || !isRecord(message) || !isId(message.id)) return;
      const record = message as unknown as Message;
      const before = store.getState().messages[channelId];
      store.getState().addMessage(channelId, record);
      if (store.getState().messages[channelId] !== before) deps.onUnseen(channelId, record.userId);
    },
    'message:edited': ({ channelId, message }) => {
      if (!isId(channelId) || !isRecord(message) || !isId(message.id)) return;
      store.getState().updateMessage(channelId, message.id, message as unknown as Partial<Message>);
    },
    'message:deleted': ({ channelId, messageId }) => {
      if (isId(channelId) && isId(messageId)) store.getState().removeMessage(channelId, messageId);
    },
    'message:reaction': ({ channelId, messageId, reactions }) => {
      if (!isId(channelId) || !isId(messageId) || !isRecord(reactions)) return;
      store.getState().updateMessage(channelId, messageId, { reactions: reactions as Message['reactions'] });
    },
    'message:slowmode': ({ remainingSeconds }) => {
      if (typeof remainingSeconds === 'number') deps.startSlowMode(remainingSeconds);
    },
    'message:pinned': ({ channelId, message }) => {
      if (!isId(channelId) || !isRecord(message) || !isId(message.id)) return;
      store.getState().updateMessage(channelId, message.id, {
        isPinned: true,
        pinnedAt: message.pinnedAt ?? null,
        pinnedById: message.pinnedById ?? null,
      });
    },
    'message:unpinned': ({ channelId, message }) => {
      if (!isId(channelId) || !isRecord(message) || !isId(message.id)) return;
      store.getState().updateMessage(channelId, message.id, { isPinned: false, pinnedAt: null, pinnedById: null });
    },
    'typing:start': ({ channelId, username }) => {
      if (!isId(channelId) || !isId(username)) return;
      const held = store.getState().typingUsers[channelId];
      const next = withTyping(held, username);
      if (next !== held) store.getState().setTypingUsers(channelId, next);
    },
    'typing:stop': ({ channelId, username }) => {
      if (!isId(channelId) || !isId(username)) return;
      const held = store.getState().typingUsers[channelId];
      if (held?.includes(username)) store.getState().setTypingUsers(channelId, withoutTyping(held, username));
    },
  };
}
