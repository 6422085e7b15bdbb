import type { FastifyInstance } from 'fastify';
import { VOICE_CHANNEL_TYPES, type ChannelMessagePage, type ServerVoiceRosters } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { channelOnlyParams, messagePageQuery, serverParams } from './schemas.js';

/**
 * Answers the dashboard asks for before messages and voice exist: a channel's message page and the
 * voice rosters, both empty, with the same membership checks the real ones will keep. The
 * messaging and voice work replace these routes with their own.
 */
export function placeholderRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  const requireChannelMember = async (userId: string, channelId: string) => {
    const channel = await ctx.channels.findRow(channelId);
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    await ctx.access.requireMember(userId, channel.server_id);
    return channel;
  };

  app.get('/channels/:channelId/messages', auth, async (req): Promise<ChannelMessagePage> => {
    const { channelId } = parseInput(channelOnlyParams, req.params);
    await requireChannelMember(authOf(req).userId, channelId);
    parseInput(messagePageQuery, req.query);
    return { messages: [], nextCursor: null, hasMore: false };
  });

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
