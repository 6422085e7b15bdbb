import { z } from 'zod';

export const uploadQuery = z.object({ serverId: z.string().max(64).optional() });
