import { z } from 'zod';
import {
  BOARD_IMAGES_MAX,
  BOARD_IMAGES_MIN,
  BOARD_POST_TYPES,
  BOARD_TEXT_MAX,
  BOARD_TITLE_MAX,
  BOARD_URL_MAX,
  CHECKLIST_ITEM_MAX,
  CHECKLIST_ITEMS_MAX,
  CHECKLIST_ITEMS_MIN,
  POLL_OPTION_MAX,
  POLL_OPTIONS_MAX,
  POLL_OPTIONS_MIN,
  STICKY_COLORS,
  type BoardPostType,
  type ChecklistItem,
} from '@kavrim/contract';

/** Request rules of the board routes; every message reads after the field name. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(128);

export const boardParams = z.object({ serverId: id, channelId: id });
export const postParams = boardParams.extend({ postId: id });

const title = z
  .string({ error: 'must be a text' })
  .trim()
  .max(BOARD_TITLE_MAX, { error: `must be at most ${BOARD_TITLE_MAX} characters` });
// The raw encoding; its kind's rule below decides what it may hold. The body limit bounds it too.
const rawContent = z.string({ error: 'must be a text' }).max(100_000, { error: 'is too long' });
const color = z.enum(STICKY_COLORS, { error: `must be one of ${STICKY_COLORS.join(', ')}` });

export const createPostBody = z.object({
  type: z.enum(BOARD_POST_TYPES, { error: `must be one of ${BOARD_POST_TYPES.join(', ')}` }),
  title: title.nullable().optional(),
  content: rawContent.optional(),
  color: color.optional(),
});

export const updatePostBody = z.object({
  title: title.nullable().optional(),
  content: rawContent.optional(),
  color: color.optional(),
});

const index = z
  .number({ error: 'must be a number' })
  .int({ error: 'must be a whole number' })
  .min(0, { error: 'must be at least 0' });
export const voteBody = z.object({ optionIdx: index });
export const checkBody = z.object({ itemIdx: index });

// ---- content by kind ----

/** An uploaded file's media path or an http(s) address; script and data URLs are refused. */
const imageUrl = z
  .string({ error: 'must be a text' })
  .trim()
  .max(BOARD_URL_MAX, { error: `must be at most ${BOARD_URL_MAX} characters` })
  .refine((url) => /^media\/uploads\/[A-Za-z0-9._-]+$/.test(url) || isWebAddress(url), {
    error: 'must be an uploaded image or an http(s) address',
  });

function isWebAddress(url: string): boolean {
  if (!/^https?:\/\/\S+$/i.test(url)) return false;
  try {
    new URL(url);
    return true;
  } catch {
    return false;
  }
}

const text = z
  .string({ error: 'must be a text' })
  .max(BOARD_TEXT_MAX, { error: `must be at most ${BOARD_TEXT_MAX} characters` });

const pollOptions = z
  .array(
    z
      .string({ error: 'must be a text' })
      .trim()
      .min(1, { error: 'must not be empty' })
      .max(POLL_OPTION_MAX, { error: `must be at most ${POLL_OPTION_MAX} characters` }),
    { error: 'must be a JSON list of option texts' },
  )
  .min(POLL_OPTIONS_MIN, { error: `must hold at least ${POLL_OPTIONS_MIN} options` })
  .max(POLL_OPTIONS_MAX, { error: `must hold at most ${POLL_OPTIONS_MAX} options` });

const images = z
  .array(imageUrl, { error: 'must be a JSON list of image addresses' })
  .min(BOARD_IMAGES_MIN, { error: `must hold at least ${BOARD_IMAGES_MIN} image` })
  .max(BOARD_IMAGES_MAX, { error: `must hold at most ${BOARD_IMAGES_MAX} images` });

const checklist = z
  .array(
    z.object({
      text: z
        .string({ error: 'must be a text' })
        .trim()
        .min(1, { error: 'must not be empty' })
        .max(CHECKLIST_ITEM_MAX, { error: `must be at most ${CHECKLIST_ITEM_MAX} characters` }),
      checked: z.boolean({ error: 'must be true or false' }).default(false),
    }),
    { error: 'must be a JSON list of items' },
  )
  .min(CHECKLIST_ITEMS_MIN, { error: `must hold at least ${CHECKLIST_ITEMS_MIN} item` })
  .max(CHECKLIST_ITEMS_MAX, { error: `must hold at most ${CHECKLIST_ITEMS_MAX} items` });

const link = z
  .string({ error: 'must be a text' })
  .trim()
  .max(BOARD_URL_MAX, { error: `must be at most ${BOARD_URL_MAX} characters` })
  .refine(isWebAddress, { error: 'must be an http(s) address' });

/** A JSON text's value, or `undefined` when it is not JSON. */
function jsonOf(raw: string): unknown {
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return undefined;
  }
}

/** An image post's content: a JSON list, or one plain address (a JSON string counts as one too). */
function imageList(raw: string): unknown {
  const value = jsonOf(raw);
  if (Array.isArray(value)) return value;
  if (typeof value === 'string') return [value];
  return [raw];
}

/**
 * The content schema of each kind, reading the raw text the client sends. Each answers the text
 * stored: plain text as sent, lists re-encoded from what was checked (trimmed, defaults filled).
 */
export const CONTENT_RULES: Record<BoardPostType, z.ZodType<string, string>> = {
  TEXT: text,
  STICKY: text,
  POLL: z
    .string()
    .transform(jsonOf)
    .pipe(pollOptions)
    .transform((v) => JSON.stringify(v)),
  IMAGE: z
    .string()
    .transform(imageList)
    .pipe(images)
    .transform((v) => JSON.stringify(v)),
  CHECKLIST: z
    .string()
    .transform(jsonOf)
    .pipe(checklist)
    .transform((v: ChecklistItem[]) => JSON.stringify(v)),
  LINK: link,
};

/** Items of stored checklist content; unreadable content holds none. */
export function checklistOf(content: string): ChecklistItem[] {
  const parsed = checklist.safeParse(jsonOf(content));
  return parsed.success ? parsed.data : [];
}

/** Options of stored poll content; unreadable content holds none. */
export function pollOptionsOf(content: string): string[] {
  const value = jsonOf(content);
  return Array.isArray(value) ? value.map(String) : [];
}
