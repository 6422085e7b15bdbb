import { create } from 'zustand';
import type { Attachment, ReplyTarget } from '../types';

/** The conversation the composer writes into, set by the view that owns it. */
export interface ChatTarget {
  /** Names the conversation for the composer's outgoing queue; the channel id (or placeholder) otherwise. */
  key?: string;
  /** Sends one message; rejects when the service did not take it. */
  onSend(text: string, attachments?: Attachment[], replyToId?: string): Promise<void>;
  onUploadFile(file: File, onProgress: (percent: number) => void): Promise<Attachment>;
  onTyping(): void;
  /** The channel's name for a channel. */
  placeholder: string;
  /** Set for a server channel: stickers can be sent there. */
  channelId?: string;
  /** Set for a server channel: its custom emojis are offered. */
  serverId?: string;
}

interface ChatTargetState {
  target: ChatTarget | null;
  replyTo: ReplyTarget | null;
  /** A new target clears the reply. */
  setTarget(target: ChatTarget | null): void;
  setReplyTo(reply: ReplyTarget | null): void;
}

export const useChatTargetStore = create<ChatTargetState>()((set) => ({
  target: null,
  replyTo: null,
  setTarget: (target) => set({ target, replyTo: null }),
  setReplyTo: (replyTo) => set({ replyTo }),
}));

/** The key a target's outgoing messages are queued under. */
export function targetKeyOf(target: Pick<ChatTarget, 'key' | 'channelId' | 'placeholder'>): string {
  return target.key ?? target.channelId ?? `named:${target.placeholder}`;
}

/** The reply the composer shows for a message: its id, the first 100 characters, the shown name. */
export function replyTargetOf(message: { id: string; content: string }, shownName: string | null): ReplyTarget {
  return { id: message.id, content: message.content.slice(0, 100), username: shownName || '' };
}
