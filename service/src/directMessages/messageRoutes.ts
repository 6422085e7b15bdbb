import type { FastifyInstance } from 'fastify';
import type { Message, MessagePage } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { validationError } from '../errors/ApiError.js';
import { parseInput } from '../http/validation.js';
import { decodeSeqCursor, encodeSeqCursor } from '../messaging/paging.js';
import { editMessageBody, messageParams, pageQuery, reactionParams } from '../messaging/schemas.js';
import type { DmContext } from './context.js';
import { dmDeletePayload, dmParams, sendDmBody } from './schemas.js';

/** Distinct emoji one message may collect (as in channels). */
const EMOJI_PER_MESSAGE = 50;

/** Conversation messages: pages, catching up, send, edit, delete by the author, reactions. */
export function dmMessageRoutes(app: FastifyInstance, ctx: DmContext): void {
  const auth = { preHandler: requireAuth };

  app.get('/dm/:dmChannelId/messages', auth, async (req): Promise<MessagePage> => {
    const { dmChannelId } = parseInput(dmParams, req.params);
    const query = parseInput(pageQuery, req.query);
    await ctx.access.requireMember(authOf(req).userId, dmChannelId);
    if (query.after) {
      const known = await ctx.messages.find(query.after);
      if (!known || known.dm_channel_id !== dmChannelId) throw apiError('MESSAGE_NOT_FOUND');
      const page = await ctx.messages.newerPage(dmChannelId, query.limit, known.seq);
      return {
        messages: await ctx.messages.toMessages(page.rows),
        nextCursor: page.rows.at(-1)?.id ?? known.id,
        hasMore: page.hasMore,
      };
    }
    let before: number | null = null;
    if (query.cursor) {
      before = decodeSeqCursor(query.cursor);
      if (before === null) throw validationError(['cursor must come from a previous page']);
    }
    const page = await ctx.messages.olderPage(dmChannelId, query.limit, before);
    const last = page.rows.at(-1);
    return {
      messages: await ctx.messages.toMessages(page.rows),
      nextCursor: page.hasMore && last ? encodeSeqCursor(last.seq) : null,
      hasMore: page.hasMore,
    };
  });

  app.post('/dm/:dmChannelId/messages', auth, async (req): Promise<Message> => {
    const { dmChannelId } = parseInput(dmParams, req.params);
    const body = parseInput(sendDmBody, req.body);
    const userId = authOf(req).userId;
    await ctx.access.requireMember(userId, dmChannelId);
    if (body.content.trim() === '' && body.attachments.length === 0) throw apiError('MESSAGE_EMPTY');
    const memberIds = await ctx.channels.memberIdsOf(dmChannelId);
    for (const other of memberIds) {
      if (other !== userId && (await ctx.blocks.isBlockedBetween(userId, other))) throw apiError('DM_BLOCKED');
    }
    const row = await ctx.messages.insert({
      dmChannelId,
      userId,
      content: body.content,
      attachments: body.attachments,
    });
    const message = await ctx.messages.toMessageOf(row);
    ctx.events.message(memberIds, message);
    return message;
  });

  app.patch('/dm/messages/:messageId', auth, async (req): Promise<Message> => {
    const { messageId } = parseInput(messageParams, req.params);
    const { content } = parseInput(editMessageBody, req.body);
    const message = await ctx.access.requireOwnMessage(authOf(req).userId, messageId);
    if (content.trim() === '' && message.attachments === '[]') throw apiError('MESSAGE_EMPTY');
    await ctx.messages.updateContent(messageId, content);
    const updated = await ctx.messages.find(messageId);
    if (!updated) throw apiError('MESSAGE_NOT_FOUND');
    const record = await ctx.messages.toMessageOf(updated);
    ctx.events.edited(await ctx.channels.memberIdsOf(updated.dm_channel_id), record);
    return record;
  });

  const deleteOwn = async (userId: string, messageId: string): Promise<void> => {
    const message = await ctx.access.requireOwnMessage(userId, messageId);
    await ctx.messages.delete(messageId);
    ctx.events.deleted(await ctx.channels.memberIdsOf(message.dm_channel_id), message.dm_channel_id, messageId);
  };

  app.delete('/dm/messages/:messageId', auth, async (req): Promise<{ success: true }> => {
    const { messageId } = parseInput(messageParams, req.params);
    await deleteOwn(authOf(req).userId, messageId);
    return { success: true };
  });

  // The client deletes from a conversation view over the socket; the same door, failures dropped.
  app.realtime.handle('dm:message:delete', dmDeletePayload, async ({ socket, payload }) => {
    const message = await ctx.messages.find(payload.messageId);
    if (!message || message.dm_channel_id !== payload.channelId) return;
    await deleteOwn(socket.data.userId, payload.messageId).catch(() => undefined);
  });

  const announceReactions = async (dmChannelId: string, messageId: string) => {
    const maps = await ctx.messages.reactionsOf([messageId]);
    const memberIds = await ctx.channels.memberIdsOf(dmChannelId);
    ctx.events.reactions(memberIds, dmChannelId, messageId, maps.get(messageId) ?? {});
  };

  app.post('/dm/messages/:messageId/reactions/:emoji', auth, async (req): Promise<{ success: true }> => {
    const { messageId, emoji } = parseInput(reactionParams, req.params);
    const userId = authOf(req).userId;
    const message = await ctx.access.requireMessage(userId, messageId);
    const known = (await ctx.messages.reactionsOf([messageId])).get(messageId) ?? {};
    if (!known[emoji] && Object.keys(known).length >= EMOJI_PER_MESSAGE) {
      throw validationError([`a message holds at most ${EMOJI_PER_MESSAGE} different reactions`]);
    }
    await ctx.messages.addReaction(messageId, emoji, userId);
    await announceReactions(message.dm_channel_id, messageId);
    return { success: true };
  });

  app.delete('/dm/messages/:messageId/reactions/:emoji', auth, async (req): Promise<{ success: true }> => {
    const { messageId, emoji } = parseInput(reactionParams, req.params);
    const userId = authOf(req).userId;
    const message = await ctx.access.requireMessage(userId, messageId);
    await ctx.messages.removeReaction(messageId, emoji, userId);
    await announceReactions(message.dm_channel_id, messageId);
    return { success: true };
  });
}
