import { z } from 'zod';
import { DM_MEMBER_LIMIT } from '@kavrim/contract';
import { sendMessageBody } from '../messaging/schemas.js';

/** Request rules of the direct-message routes; message bodies, pages and reactions are messaging's. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(128);

export const dmParams = z.object({ dmChannelId: id });

export const openDmBody = z.object({ targetUserId: id });

export const addMemberBody = z.object({ targetUserId: id });

export const createGroupBody = z.object({
  targetUserIds: z
    .array(id, { error: 'must be a list of user ids' })
    .min(1, { error: 'must name at least one user' })
    .max(DM_MEMBER_LIMIT - 1, { error: `must name at most ${DM_MEMBER_LIMIT - 1} users` })
    .refine((ids) => new Set(ids).size === ids.length, { error: 'must not name a user twice' }),
});

/** A conversation message: text and attachments as in channels; replies are a channel feature. */
export const sendDmBody = sendMessageBody.omit({ replyToId: true });

export const dmDeletePayload = z.object({ channelId: id, messageId: id });
