import { z } from 'zod';

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(100);

export const channelParams = z.object({ channelId: id });
export const targetChannelParams = z.object({ targetChannelId: id });
export const serverParams = z.object({ serverId: id });
export const tokenBody = z.object({ channelId: id });
export const moveBody = z.object({ targetUserId: id, fromChannelId: id });
export const moderateBody = z.object({ userId: id });
