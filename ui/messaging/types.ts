// Records the messaging subsystem works with; the wire shapes come from the contract.
export type {
  Attachment,
  GifPage,
  GifResult,
  Message,
  MessagePage,
  ReactionMap,
  Sticker,
  StickerContent,
  StickerPack,
} from '@kavrim/contract';

/** A custom emoji of a server, as the server's emoji list answers it. */
export interface ServerEmoji {
  id: string;
  name: string;
  imageUrl: string;
}

/** The message a reply answers, as the composer keeps it. */
export interface ReplyTarget {
  id: string;
  /** The first 100 characters of the quoted text. */
  content: string;
  username: string;
}
