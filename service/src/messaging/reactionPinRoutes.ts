import type { FastifyInstance } from 'fastify';
import { PIN_LIMIT, type Message, type PinAnswer } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { validationError } from '../errors/ApiError.js';
import { parseInput } from '../http/validation.js';
import type { MessagingContext } from './context.js';
import { channelParams, messageParams, reactionParams } from './schemas.js';

/** Distinct emoji one message may collect. */
const EMOJI_PER_MESSAGE = 50;

/** Reactions ("use_reactions") and pins (everyone who reads the channel, as the client offers them). */
export function reactionPinRoutes(app: FastifyInstance, ctx: MessagingContext): void {
  const auth = { preHandler: requireAuth };

  const announceReactions = async (channelId: string, messageId: string) => {
    const maps = await ctx.messages.reactionsOf([messageId]);
    ctx.events.reactions(channelId, messageId, maps.get(messageId) ?? {});
  };

  app.post('/channels/messages/:messageId/reactions/:emoji', auth, async (req): Promise<{ success: true }> => {
    const { messageId, emoji } = parseInput(reactionParams, req.params);
    const userId = authOf(req).userId;
    const { message } = await ctx.access.requireMessage(userId, messageId, 'use_reactions');
    const known = (await ctx.messages.reactionsOf([messageId])).get(messageId) ?? {};
    if (!known[emoji] && Object.keys(known).length >= EMOJI_PER_MESSAGE) {
      throw validationError([`a message holds at most ${EMOJI_PER_MESSAGE} different reactions`]);
    }
    await ctx.messages.addReaction(messageId, emoji, userId);
    await announceReactions(message.channel_id, messageId);
    return { success: true };
  });

  app.delete('/channels/messages/:messageId/reactions/:emoji', auth, async (req): Promise<{ success: true }> => {
    const { messageId, emoji } = parseInput(reactionParams, req.params);
    const userId = authOf(req).userId;
    const { message } = await ctx.access.requireMessage(userId, messageId, 'use_reactions');
    await ctx.messages.removeReaction(messageId, emoji, userId);
    await announceReactions(message.channel_id, messageId);
    return { success: true };
  });

  app.post('/chat/messages/:messageId/pin', auth, async (req): Promise<PinAnswer> => {
    const { messageId } = parseInput(messageParams, req.params);
    const userId = authOf(req).userId;
    const { message } = await ctx.access.requireMessage(userId, messageId);
    if (message.pinned_at && message.pinned_by_id) {
      return { pinnedAt: message.pinned_at, pinnedById: message.pinned_by_id };
    }
    if (!(await ctx.messages.pin(messageId, message.channel_id, userId, PIN_LIMIT))) {
      throw apiError('PIN_LIMIT_REACHED');
    }
    const pinned = await ctx.messages.find(messageId);
    if (!pinned?.pinned_at || !pinned.pinned_by_id) throw apiError('MESSAGE_NOT_FOUND');
    const answer = { pinnedAt: pinned.pinned_at, pinnedById: pinned.pinned_by_id };
    ctx.events.pinned(message.channel_id, { id: messageId, ...answer });
    return answer;
  });

  app.delete('/chat/messages/:messageId/pin', auth, async (req): Promise<{ success: true }> => {
    const { messageId } = parseInput(messageParams, req.params);
    const userId = authOf(req).userId;
    const { message } = await ctx.access.requireMessage(userId, messageId);
    if (message.pinned_at) {
      await ctx.messages.unpin(messageId);
      ctx.events.unpinned(message.channel_id, messageId);
    }
    return { success: true };
  });

  app.get('/chat/channels/:channelId/pins', auth, async (req): Promise<Message[]> => {
    const { channelId } = parseInput(channelParams, req.params);
    await ctx.access.requireChannel(authOf(req).userId, channelId);
    return ctx.messages.toMessages(await ctx.messages.pinned(channelId));
  });
}
