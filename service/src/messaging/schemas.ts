import { z } from 'zod';
import {
  MESSAGE_ATTACHMENTS_MAX,
  MESSAGE_CONTENT_MAX,
  MESSAGE_PAGE_LIMIT_DEFAULT,
  MESSAGE_PAGE_LIMIT_MAX,
  SLOW_MODE_MAX_SECONDS,
} from '@kavrim/contract';

/** Request rules of the messaging routes; every message reads after the field name. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(128);

export const channelParams = z.object({ channelId: id });
export const messageParams = z.object({ messageId: id });
export const stickerParams = z.object({ stickerId: id });
export const packParams = z.object({ packId: id });

// An emoji in a path: one short run without spaces or control characters (custom ":name:" texts too).
// eslint-disable-next-line no-control-regex -- control characters are exactly what is refused
const EMOJI = /^[^\s\u0000-\u001f\u007f]{1,64}$/u;
export const reactionParams = z.object({
  messageId: id,
  emoji: z.string({ error: 'must be a text' }).regex(EMOJI, { error: 'must be one emoji' }),
});

const limit = (max: number, fallback: number) =>
  z.coerce
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(1, { error: 'must be at least 1' })
    .max(max, { error: `must be at most ${max}` })
    .default(fallback);

export const pageQuery = z
  .object({
    limit: limit(MESSAGE_PAGE_LIMIT_MAX, MESSAGE_PAGE_LIMIT_DEFAULT),
    cursor: z.string().min(1).max(200).optional(),
    after: id.optional(),
  })
  .refine((q) => !(q.cursor && q.after), { error: 'cursor and after cannot be used together' });

export const searchQuery = z.object({
  q: z.string({ error: 'must be a text' }).trim().min(1, { error: 'must not be empty' }).max(200),
  limit: limit(50, 25),
});

const content = z
  .string({ error: 'must be a text' })
  .max(MESSAGE_CONTENT_MAX, { error: `must be at most ${MESSAGE_CONTENT_MAX} characters` });

/**
 * An attachment's address: a media path the service handed out ("media/uploads/<file>") or an
 * http(s) URL. Anything else (javascript:, data:, paths outside the media folders) is refused.
 */
const attachmentUrl = z
  .string({ error: 'must be a text' })
  .max(2048)
  .refine((url) => /^media\/uploads\/[A-Za-z0-9._-]+$/.test(url) || /^https?:\/\/[^\s]+$/i.test(url), {
    error: 'must be an uploaded file or an http(s) address',
  });

export const attachment = z.object({
  url: attachmentUrl,
  name: z.string({ error: 'must be a text' }).trim().min(1).max(255),
  size: z.number({ error: 'must be a number' }).int().min(0).max(Number.MAX_SAFE_INTEGER),
  mimeType: z
    .string({ error: 'must be a text' })
    .max(255)
    .regex(/^[\w.+-]+\/[\w.+-]+$/, { error: 'must be a media type' }),
});

export const sendMessageBody = z.object({
  content: content.default(''),
  attachments: z
    .array(attachment)
    .max(MESSAGE_ATTACHMENTS_MAX, { error: `must hold at most ${MESSAGE_ATTACHMENTS_MAX} files` })
    .default([]),
  replyToId: id.nullable().optional(),
});

export const editMessageBody = z.object({ content });

export const slowModeBody = z.object({
  seconds: z
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(0, { error: 'must be at least 0' })
    .max(SLOW_MODE_MAX_SECONDS, { error: `must be at most ${SLOW_MODE_MAX_SECONDS}` }),
});

export const sendStickerBody = z.object({ channelId: id });

export const gifQuery = z.object({
  q: z.string({ error: 'must be a text' }).trim().max(100).optional(),
  limit: limit(50, 20),
  pos: z
    .string()
    .regex(/^[0-9]{1,6}$/, { error: 'must be a position from a previous page' })
    .optional(),
});
