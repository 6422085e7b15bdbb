import { z } from 'zod';
import { FRIEND_USERNAME_MAX } from '@kavrim/contract';

/** Request rules of the friend routes; every message reads after the field name. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(128);

export const requestParams = z.object({ requestId: id });
export const userParams = z.object({ userId: id });

export const sendRequestBody = z.object({
  username: z
    .string({ error: 'must be a text' })
    .trim()
    .min(1, { error: 'must not be empty' })
    .max(FRIEND_USERNAME_MAX, { error: `must be at most ${FRIEND_USERNAME_MAX} characters` }),
});
