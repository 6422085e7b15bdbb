import type { FastifyInstance } from 'fastify';
import type { Message, MessagePage, SlowModeSetting } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { validationError } from '../errors/ApiError.js';
import { parseInput } from '../http/validation.js';
import type { MessagingContext } from './context.js';
import { decodeSeqCursor, encodeSeqCursor } from './paging.js';
import {
  channelParams,
  editMessageBody,
  messageParams,
  pageQuery,
  searchQuery,
  sendMessageBody,
  slowModeBody,
} from './schemas.js';

/** Channel messages: pages, catching up, send, edit, delete, search and the slow-mode setting. */
export function messageRoutes(app: FastifyInstance, ctx: MessagingContext): void {
  const auth = { preHandler: requireAuth };

  app.get('/channels/:channelId/messages', auth, async (req): Promise<MessagePage> => {
    const { channelId } = parseInput(channelParams, req.params);
    const query = parseInput(pageQuery, req.query);
    await ctx.access.requireChannel(authOf(req).userId, channelId);
    if (query.after) {
      const known = await ctx.messages.find(query.after);
      if (!known || known.channel_id !== channelId) throw apiError('MESSAGE_NOT_FOUND');
      const page = await ctx.messages.newerPage(channelId, query.limit, known.seq);
      const last = page.rows.at(-1);
      return {
        messages: await ctx.messages.toMessages(page.rows),
        nextCursor: last ? last.id : known.id,
        hasMore: page.hasMore,
      };
    }
    let before: number | null = null;
    if (query.cursor) {
      before = decodeSeqCursor(query.cursor);
      if (before === null) throw validationError(['cursor must come from a previous page']);
    }
    const page = await ctx.messages.olderPage(channelId, query.limit, before);
    const last = page.rows.at(-1);
    return {
      messages: await ctx.messages.toMessages(page.rows),
      nextCursor: page.hasMore && last ? encodeSeqCursor(last.seq) : null,
      hasMore: page.hasMore,
    };
  });

  app.get('/channels/:channelId/messages/search', auth, async (req): Promise<Message[]> => {
    const { channelId } = parseInput(channelParams, req.params);
    const { q, limit } = parseInput(searchQuery, req.query);
    await ctx.access.requireChannel(authOf(req).userId, channelId);
    return ctx.messages.toMessages(await ctx.messages.search(channelId, q, limit));
  });

  app.post('/channels/:channelId/messages', auth, async (req): Promise<Message> => {
    const { channelId } = parseInput(channelParams, req.params);
    const body = parseInput(sendMessageBody, req.body);
    const userId = authOf(req).userId;
    const door = await ctx.access.requireChannel(userId, channelId, 'send_messages');
    if (body.attachments.length > 0) await ctx.access.requireChannel(userId, channelId, 'attach_files');
    if (body.content.trim() === '' && body.attachments.length === 0) throw apiError('MESSAGE_EMPTY');
    return ctx.sender.send(door, {
      userId,
      content: body.content,
      type: null,
      attachments: body.attachments,
      replyToId: body.replyToId ?? null,
    });
  });

  app.patch('/channels/messages/:messageId', auth, async (req): Promise<Message> => {
    const { messageId } = parseInput(messageParams, req.params);
    const { content } = parseInput(editMessageBody, req.body);
    const userId = authOf(req).userId;
    const { message } = await ctx.access.requireMessage(userId, messageId);
    if (message.user_id !== userId) throw apiError('NOT_MESSAGE_AUTHOR');
    if (message.type !== null) throw validationError(['only text messages can be edited']);
    if (content.trim() === '' && message.attachments === '[]') throw apiError('MESSAGE_EMPTY');
    await ctx.messages.updateContent(messageId, content);
    const updated = await ctx.messages.find(messageId);
    if (!updated) throw apiError('MESSAGE_NOT_FOUND');
    const record = await ctx.messages.toMessageOf(updated);
    ctx.events.edited(record);
    return record;
  });

  app.delete('/channels/messages/:messageId', auth, async (req): Promise<{ success: true }> => {
    const { messageId } = parseInput(messageParams, req.params);
    const userId = authOf(req).userId;
    const door = await ctx.access.requireMessage(userId, messageId);
    const { message } = door;
    if (message.user_id !== userId && !(await ctx.access.managesMessages(userId, door))) {
      throw apiError('NOT_MESSAGE_AUTHOR');
    }
    await ctx.messages.delete(messageId);
    ctx.events.deleted(message.channel_id, messageId);
    return { success: true };
  });

  app.get('/channels/:channelId/slowmode', auth, async (req): Promise<SlowModeSetting> => {
    const { channelId } = parseInput(channelParams, req.params);
    await ctx.access.requireChannel(authOf(req).userId, channelId);
    return { seconds: await ctx.messages.slowModeSeconds(channelId) };
  });

  app.put('/channels/:channelId/slowmode', auth, async (req): Promise<SlowModeSetting> => {
    const { channelId } = parseInput(channelParams, req.params);
    const { seconds } = parseInput(slowModeBody, req.body);
    const userId = authOf(req).userId;
    const { server } = await ctx.access.requireChannel(userId, channelId);
    await ctx.access.requireChannelManager(userId, server.id);
    await ctx.messages.setSlowMode(channelId, seconds);
    return { seconds };
  });
}
