import { PIN_LIMIT_MESSAGE, type MessagingErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of channel messages, GIFs and stickers. */
export const messagingErrors = defineErrors({
  MESSAGE_NOT_FOUND: { status: 404, message: 'Message not found' },
  MESSAGE_EMPTY: { status: 400, message: 'A message needs text or an attachment' },
  NOT_MESSAGE_AUTHOR: { status: 403, message: 'Only the author can do this' },
  PIN_LIMIT_REACHED: { status: 400, message: PIN_LIMIT_MESSAGE },
  SLOW_MODE_ACTIVE: { status: 429, message: 'Slow mode is on: wait before sending again' },
  GIF_PROVIDER_FAILED: { status: 502, message: 'The GIF service did not answer' },
  STICKER_NOT_FOUND: { status: 404, message: 'Sticker not found' },
  STICKER_PACK_NOT_FOUND: { status: 404, message: 'Sticker pack not found' },
  STICKER_PACK_NOT_OWNED: { status: 403, message: 'You do not own this sticker pack' },
  STICKER_PACK_ALREADY_OWNED: { status: 409, message: 'You already own this sticker pack' },
  STICKER_PACK_NOT_FOR_SALE: { status: 400, message: 'This sticker pack is not for sale' },
} satisfies ErrorEntries<MessagingErrorCode>);
