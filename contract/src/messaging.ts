// Channel messages, reactions, pins, GIFs and sticker packs: records, request bodies and answers.

import type { MemberUser } from './communities.js';

/** Largest text of one message, in characters. */
export const MESSAGE_CONTENT_MAX = 4000;
/** Attachments one message may carry. */
export const MESSAGE_ATTACHMENTS_MAX = 10;
/** Messages one page answers at most, and by default. */
export const MESSAGE_PAGE_LIMIT_MAX = 100;
export const MESSAGE_PAGE_LIMIT_DEFAULT = 50;
/** Pinned messages one channel may hold. */
export const PIN_LIMIT = 50;
/** Fixed text of the refusal of the pin past the limit. */
export const PIN_LIMIT_MESSAGE = 'Maximum 50 messages can be pinned';
/** Slow mode: 0 (off) to 6 hours between two messages of one member in one channel. */
export const SLOW_MODE_MAX_SECONDS = 21_600;

export const MESSAGING_ERROR_CODES = [
  'MESSAGE_NOT_FOUND',
  'MESSAGE_EMPTY',
  'NOT_MESSAGE_AUTHOR',
  'PIN_LIMIT_REACHED',
  'SLOW_MODE_ACTIVE',
  'GIF_PROVIDER_FAILED',
  'STICKER_NOT_FOUND',
  'STICKER_PACK_NOT_FOUND',
  'STICKER_PACK_NOT_OWNED',
  'STICKER_PACK_ALREADY_OWNED',
  'STICKER_PACK_NOT_FOR_SALE',
] as const;
export type MessagingErrorCode = (typeof MESSAGING_ERROR_CODES)[number];

// ---- records ----
// Records are type aliases (not interfaces) so that they pass where realtime payloads take any record.

/** Kinds of message other than text; a text message has `type` null. */
export const MESSAGE_TYPES = ['GIF', 'STICKER'] as const;
export type MessageType = (typeof MESSAGE_TYPES)[number];

/** A file sent with a message: `url` is the upload's media path (resolve with the media URL rule). */
export type Attachment = {
  url: string;
  name: string;
  /** Bytes. */
  size: number;
  mimeType: string;
};

/** Emoji to the ids of the users who reacted with it; an emoji without reactors is absent. */
export type ReactionMap = Record<string, string[]>;

/** The author as a message carries it. */
export type MessageAuthor = Pick<
  MemberUser,
  | 'id'
  | 'username'
  | 'displayName'
  | 'avatarUrl'
  | 'activeAvatarDecoration'
  | 'activeNameColor'
  | 'activeNamePlate'
  | 'activeProfileEffect'
  | 'activeProfileBanner'
  | 'activeChatBubble'
>;

/** The message a reply quotes. */
export type MessageReply = {
  id: string;
  user: Pick<MemberUser, 'id' | 'username' | 'displayName'>;
  content: string;
  type: MessageType | null;
};

export type Message = {
  id: string;
  channelId: string;
  userId: string;
  /** Absent only when the author's account is gone. */
  user?: MessageAuthor;
  /** The text exactly as sent (never HTML); a GIF's URL for "GIF"; a `StickerContent` JSON text for "STICKER". */
  content: string;
  type: MessageType | null;
  attachments: Attachment[];
  /** The quoted message; null for no reply, or when the quoted message was deleted. */
  replyTo: MessageReply | null;
  reactions: ReactionMap;
  isPinned: boolean;
  pinnedAt: string | null;
  pinnedById: string | null;
  /** Set once the author edited the text. */
  editedAt: string | null;
  /** Deleted messages leave the history, so answers always carry false. */
  isDeleted: boolean;
  createdAt: string;
};

/** What the `content` of a "STICKER" message holds, as JSON. */
export type StickerContent = {
  stickerId: string;
  packId: string;
  name: string;
  imageUrl: string;
};

/**
 * Answer of `GET /channels/{channelId}/messages`.
 *
 * Without `after` (history): `messages` newest first; `nextCursor` goes back as `cursor` for the next
 * older page. With `after` (catching up from a known message): `messages` oldest first, all newer than
 * that message; `nextCursor` is the id of the newest one, to go back as `after`. Either way `hasMore`
 * says whether another page exists in that direction, and a page boundary never skips or repeats a
 * message, however many arrive meanwhile.
 */
export type MessagePage = {
  messages: Message[];
  nextCursor: string | null;
  hasMore: boolean;
};

/** Query of `GET /channels/{channelId}/messages`: at most one of `cursor` and `after`. */
export interface MessagePageQuery {
  /** 1 to 100, 50 by default. */
  limit?: number;
  /** The `nextCursor` of the previous (newer) page. */
  cursor?: string;
  /** A message id: answers the messages after it, oldest first. */
  after?: string;
}

/** Answer of `POST /chat/messages/{messageId}/pin`. */
export type PinAnswer = {
  pinnedAt: string;
  pinnedById: string;
};

/** `GET` and `PUT /channels/{channelId}/slowmode`: seconds between two messages of one member; 0 is off. */
export type SlowModeSetting = {
  seconds: number;
};

// ---- GIFs ----

/** Where GIF results come from: a GIF service when one is configured, else the service's own small set. */
export type GifProvider = 'giphy' | 'local';

export type GifResult = {
  id: string;
  /** The GIF itself: a URL or a media path (resolve with the media URL rule). */
  url: string;
  /** A smaller rendition for the picker. */
  previewUrl: string;
  title: string;
  width: number;
  height: number;
};

/** Answer of `GET /gifs/trending` and `GET /gifs/search`. */
export type GifPage = {
  results: GifResult[];
  /** `pos` of the next page; null at the end. */
  next: string | null;
  provider: GifProvider;
};

/** Query of `GET /gifs/trending` (without `q`) and `GET /gifs/search` (with `q`). */
export interface GifQuery {
  q?: string;
  /** 1 to 50, 20 by default. */
  limit?: number;
  pos?: string;
}

// ---- stickers ----

export type Sticker = {
  id: string;
  name: string;
  /** Media path (resolve with the media URL rule). */
  imageUrl: string;
};

/** Answer item of `GET /stickers/packs`. */
export type StickerPack = {
  id: string;
  name: string;
  description: string | null;
  coverUrl: string | null;
  /** Bought by the signed-in user. */
  owned: boolean;
  /** Free for everyone. */
  isDefault: boolean;
  /** Price in Neon; null for packs that are not sold. */
  neonPrice: number | null;
  stickers: Sticker[];
};

/** Answer of `POST /stickers/packs/{packId}/purchase`. */
export type StickerPurchaseAnswer = {
  success: boolean;
  /** The Neon balance after the purchase. */
  balance: number;
};

// ---- request bodies ----

/** POST `/channels/{channelId}/messages`: text (trimmed by the client, may be empty) and/or attachments. */
export interface SendMessageRequest {
  content: string;
  attachments?: Attachment[];
  replyToId?: string;
}

/** PATCH `/channels/messages/{messageId}` (author only). */
export interface EditMessageRequest {
  content: string;
}

/** POST `/stickers/{stickerId}/send` */
export interface SendStickerRequest {
  channelId: string;
}

// ---- link previews ----

/**
 * Answer of `GET /channels/link-preview?url=`: what the linked page says about itself. `image` and
 * `favicon` are media paths of the service's own image proxy (the client never contacts the linked
 * site); every field but `url` is null when the page does not say it or could not be read.
 */
export type LinkPreview = {
  url: string;
  title: string | null;
  description: string | null;
  image: string | null;
  favicon: string | null;
  siteName: string | null;
};
