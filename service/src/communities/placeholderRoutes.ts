import type { FastifyInstance } from 'fastify';
import { VOICE_CHANNEL_TYPES, type ServerVoiceRosters } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { channelOnlyParams, serverParams } from './schemas.js';

/**
 * Answers the dashboard asks for before voice exists: the voice rosters, empty, with the same
 * membership checks the real ones will keep. The voice work replaces these routes with its own.
 * (A channel's messages are the messaging domain's: messaging/messageRoutes.ts.)
 */
export function placeholderRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  const requireChannelMember = async (userId: string, channelId: string) => {
    const channel = await ctx.channels.findRow(channelId);
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    await ctx.access.requireMember(userId, channel.server_id);
    return channel;
  };

  app.get('/voice/channels/:channelId/participants', auth, async (req): Promise<string[]> => {
    const { channelId } = parseInput(channelOnlyParams, req.params);
    await requireChannelMember(authOf(req).userId, channelId);
    return [];
  });

  app.get('/voice/server/:serverId/participants', auth, async (req): Promise<ServerVoiceRosters> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireMember(authOf(req).userId, serverId);
    const ids = await ctx.channels.idsOfType(serverId, VOICE_CHANNEL_TYPES);
    return Object.fromEntries(ids.map((id) => [id, [] as string[]]));
  });
}
