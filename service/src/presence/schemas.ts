import { z } from 'zod';
import { CUSTOM_STATUS_MAX, MUSIC_PLATFORMS } from '@kavrim/contract';

/** Request rules of the presence routes; every message reads after the field name. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(128);

export const userParams = z.object({ userId: id });

export const statusBody = z.object({
  status: z.enum(['ONLINE', 'IDLE', 'DO_NOT_DISTURB', 'OFFLINE'], {
    error: (issue) =>
      issue.input === undefined ? 'is required' : 'must be one of ONLINE, IDLE, DO_NOT_DISTURB, OFFLINE',
  }),
});

export const customStatusBody = z.object({
  customStatus: z
    .string({ error: 'must be a text or null' })
    .max(CUSTOM_STATUS_MAX, { error: `must be at most ${CUSTOM_STATUS_MAX} characters` })
    .nullable(),
});

const platform = z.enum(MUSIC_PLATFORMS, { error: `must be one of ${MUSIC_PLATFORMS.join(', ')}` });
export const platformParams = z.object({ platform });
export const userPlatformParams = z.object({ platform, userId: id });

const text = (max: number) => z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(max);
const ms = z.number({ error: 'must be a number' }).int({ error: 'must be a whole number' }).min(0);
const link = z.url({ error: 'must be an http(s) address', protocol: /^https?$/ }).max(2048);

export const standInTrackBody = z
  .object({
    title: text(200),
    artist: text(200).optional(),
    album: text(200).optional(),
    durationMs: ms.min(1, { error: 'must be at least 1' }).max(24 * 60 * 60 * 1000),
    progressMs: ms.optional(),
    isPlaying: z.boolean({ error: 'must be true or false' }).optional(),
    trackUrl: link.optional(),
    imageUrl: link.optional(),
  })
  .refine((t) => (t.progressMs ?? 0) <= t.durationMs, { error: 'progressMs must not pass durationMs' });
