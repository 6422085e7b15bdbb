import type { Selectable } from 'kysely';
import type { Attachment, Message, MessageAuthor, MessageReply, MessageType, ReactionMap } from '@kavrim/contract';
import type { MessagesTable } from '../storage/schema.js';

export type MessageRow = Selectable<MessagesTable>;

export interface AuthorRow {
  id: string;
  username: string;
  display_name: string | null;
  avatar_url: string | null;
}

export function toAuthor(row: AuthorRow): MessageAuthor {
  return {
    id: row.id,
    username: row.username,
    displayName: row.display_name,
    avatarUrl: row.avatar_url,
    activeAvatarDecoration: null,
    activeNameColor: null,
    activeNamePlate: null,
    activeProfileEffect: null,
    activeProfileBanner: null,
    activeChatBubble: null,
  };
}

export function messageTypeOf(value: string | null): MessageType | null {
  return value === 'GIF' || value === 'STICKER' ? value : null;
}

export function attachmentsOf(json: string): Attachment[] {
  try {
    const value: unknown = JSON.parse(json);
    return Array.isArray(value) ? (value as Attachment[]) : [];
  } catch {
    return [];
  }
}

/** What a stored message needs besides its own row to become a `Message`. */
export interface MessageExtras {
  author: AuthorRow | undefined;
  reactions: ReactionMap | undefined;
  replyTo: MessageReply | undefined;
}

export function toMessage(row: MessageRow, extras: MessageExtras): Message {
  const message: Message = {
    id: row.id,
    channelId: row.channel_id,
    userId: row.user_id,
    content: row.content,
    type: messageTypeOf(row.type),
    attachments: attachmentsOf(row.attachments),
    replyTo: extras.replyTo ?? null,
    reactions: extras.reactions ?? {},
    isPinned: row.pinned_at !== null,
    pinnedAt: row.pinned_at,
    pinnedById: row.pinned_by_id,
    editedAt: row.edited_at,
    isDeleted: false,
    createdAt: row.created_at,
  };
  if (extras.author) message.user = toAuthor(extras.author);
  return message;
}
