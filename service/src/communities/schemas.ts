import { z } from 'zod';
import {
  CATEGORY_NAME_MAX,
  CHANNEL_NAME_MAX,
  CHANNEL_TOPIC_MAX,
  CHANNEL_TYPES,
  DASHBOARD_COLUMNS,
  INVITE_EXPIRIES,
  NICKNAME_MAX,
  SERVER_DESCRIPTION_MAX,
  SERVER_NAME_MAX,
} from '@kavrim/contract';

/** Request rules of the communities routes; every message reads after the field name. */

const text = (max: number) =>
  z
    .string({ error: 'must be a text' })
    .trim()
    .max(max, { error: `must be at most ${max} characters` });

const name = (max: number) => text(max).min(1, { error: 'must not be empty' });

/** An optional text where an empty one means "none". */
const optionalText = (max: number) =>
  text(max)
    .nullable()
    .transform((value) => (value ? value : null));

const hexColor = z
  .string({ error: 'must be a text' })
  .regex(/^#[0-9a-fA-F]{6}$/, { error: 'must be a colour as #rrggbb' });

const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });

/** One emoji (a single grapheme that is pictographic, a flag or a keycap). */
const singleEmoji = z
  .string({ error: 'must be a text' })
  .max(32, { error: 'must be a single emoji' })
  .refine(
    (value) =>
      [...graphemes.segment(value)].length === 1 &&
      /\p{Extended_Pictographic}|\p{Regional_Indicator}|\u20E3/u.test(value),
    {
      error: 'must be a single emoji',
    },
  );

/** A media path the service handed out ("media/uploads/x.png") or an http(s) address. */
const mediaReference = z
  .string({ error: 'must be a text' })
  .max(2048, { error: 'must be at most 2048 characters' })
  .refine((value) => /^https?:\/\/\S+$/i.test(value) || /^\/?[A-Za-z0-9_-][A-Za-z0-9_./-]*$/.test(value), {
    error: 'must be a media path or an http(s) address',
  })
  .refine((value) => !value.split('/').includes('..'), { error: 'must not climb out of its folder' });

const int = (min: number, max: number) =>
  z
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(min, { error: `must be at least ${min}` })
    .max(max, { error: `must be at most ${max}` });

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(100);

export const serverParams = z.object({ serverId: id });
export const memberParams = z.object({ serverId: id, userId: id });
export const inviteParams = z.object({ serverId: id, inviteId: id });
export const channelParams = z.object({ serverId: id, channelId: id });
export const categoryParams = z.object({ serverId: id, categoryId: id });
export const codeParams = z.object({ code: z.string().max(100) });
export const channelOnlyParams = z.object({ channelId: id });

export const createServerBody = z.object({
  name: name(SERVER_NAME_MAX),
  description: optionalText(SERVER_DESCRIPTION_MAX).optional(),
  isPublic: z.boolean({ error: 'must be true or false' }).optional(),
});

export const updateServerBody = z.object({
  name: name(SERVER_NAME_MAX).optional(),
  description: optionalText(SERVER_DESCRIPTION_MAX).optional(),
  iconUrl: mediaReference.nullable().optional(),
  customBackgroundUrl: z.union([z.literal(''), mediaReference], { error: 'must be empty or a media path' }).optional(),
  customBackgroundSize: int(50, 200).optional(),
  isPublic: z.boolean({ error: 'must be true or false' }).optional(),
});

/** Query fields other than these are ignored. */
export const discoverQuery = z.object({
  q: text(100).optional(),
  limit: z.coerce
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(1)
    .max(50)
    .default(20),
  offset: z.coerce
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(0)
    .max(100_000)
    .default(0),
});

export const updateMemberBody = z.object({
  nickname: optionalText(NICKNAME_MAX),
});

export const createInviteBody = z.object({
  expiresIn: z.enum(INVITE_EXPIRIES, { error: `must be one of ${INVITE_EXPIRIES.join(', ')}` }).default('24h'),
  maxUses: int(1, 1000).nullable().optional(),
});

export const createChannelBody = z.object({
  name: name(CHANNEL_NAME_MAX),
  type: z.enum(CHANNEL_TYPES, { error: `must be one of ${CHANNEL_TYPES.join(', ')}` }),
  categoryId: id.nullable().optional(),
  topic: optionalText(CHANNEL_TOPIC_MAX).optional(),
});

const colSpan = int(1, DASHBOARD_COLUMNS);
const minHeight = int(1, 2000);

export const updateChannelBody = z.object({
  name: name(CHANNEL_NAME_MAX).optional(),
  topic: optionalText(CHANNEL_TOPIC_MAX).optional(),
  icon: singleEmoji.nullable().optional(),
  cardColor: hexColor.nullable().optional(),
  textColor: hexColor.nullable().optional(),
  colSpan: colSpan.nullable().optional(),
  minHeight: minHeight.nullable().optional(),
  categoryId: id.nullable().optional(),
});

export const reorderChannelsBody = z.object({
  channels: z
    .array(
      z.object({
        id,
        position: int(0, 100_000).nullable().optional(),
        categoryId: id.nullable().optional(),
        gridRow: int(1, 1000).nullable().optional(),
        gridCol: int(1, DASHBOARD_COLUMNS).nullable().optional(),
        colSpan: colSpan.nullable().optional(),
        minHeight: minHeight.nullable().optional(),
      }),
      { error: 'must be a list' },
    )
    .max(1000, { error: 'must hold at most 1000 channels' }),
});

export const createCategoryBody = z.object({
  name: name(CATEGORY_NAME_MAX),
  color: hexColor.nullable().optional(),
});

export const updateCategoryBody = z.object({
  name: name(CATEGORY_NAME_MAX).optional(),
  color: hexColor.nullable().optional(),
});

export const reorderCategoriesBody = z.object({
  categories: z
    .array(z.object({ id, position: int(0, 100_000) }), { error: 'must be a list' })
    .max(1000, { error: 'must hold at most 1000 categories' }),
});

export const messagePageQuery = z.object({
  limit: z.coerce
    .number({ error: 'must be a number' })
    .int({ error: 'must be a whole number' })
    .min(1)
    .max(100)
    .default(50),
  cursor: z.string().max(200).optional(),
});

export type ChannelLayoutInput = z.output<typeof reorderChannelsBody>['channels'][number];
export type UpdateChannelInput = z.output<typeof updateChannelBody>;
export type UpdateServerInput = z.output<typeof updateServerBody>;
