import type { FastifyInstance } from 'fastify';
import type { Channel, OkResponse } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { channelParams, createChannelBody, reorderChannelsBody, serverParams, updateChannelBody } from './schemas.js';

/** Channels of a server: list, create, update, delete, and the dashboard layout. */
export function channelRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  const requireCategory = async (serverId: string, categoryId: string | null | undefined): Promise<void> => {
    if (categoryId && !(await ctx.categories.get(serverId, categoryId))) throw apiError('CATEGORY_NOT_FOUND');
  };

  app.get('/servers/:serverId/channels', auth, async (req): Promise<Channel[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireMember(userId, serverId);
    // A channel the member may not read is left out entirely.
    const visible = new Set((await ctx.access.stateOf(serverId, { userId })).visibleChannelIds(userId));
    return (await ctx.channels.list(serverId)).filter((c) => visible.has(c.id));
  });

  app.post('/servers/:serverId/channels', auth, async (req): Promise<Channel> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const body = parseInput(createChannelBody, req.body);
    await requireCategory(serverId, body.categoryId);
    const channel = await ctx.channels.create(serverId, {
      name: body.name,
      type: body.type,
      categoryId: body.categoryId ?? null,
      topic: body.topic ?? null,
    });
    await ctx.events.channelCreated(channel);
    return channel;
  });

  // "reorder" is a fixed path segment, so it never reaches the one-channel route below.
  app.patch('/servers/:serverId/channels/reorder', auth, async (req): Promise<OkResponse> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const { channels } = parseInput(reorderChannelsBody, req.body);
    const ids = channels.map((c) => c.id);
    const categoryIds = [...new Set(channels.map((c) => c.categoryId).filter((id): id is string => Boolean(id)))];
    const duplicate = ids.find((id, i) => ids.indexOf(id) !== i);
    const unknownChannels = await ctx.channels.unknownIds(serverId, ids);
    const unknownCategories = await ctx.categories.unknownIds(serverId, categoryIds);
    if (duplicate || unknownChannels.length > 0 || unknownCategories.length > 0) throw apiError('LAYOUT_UNKNOWN_ITEM');
    const updates = await ctx.channels.applyLayout(serverId, channels);
    await ctx.events.channelsReordered(serverId, updates);
    return { ok: true };
  });

  app.patch('/servers/:serverId/channels/:channelId', auth, async (req): Promise<Channel> => {
    const { serverId, channelId } = parseInput(channelParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const body = parseInput(updateChannelBody, req.body);
    if (!(await ctx.channels.get(serverId, channelId))) throw apiError('CHANNEL_NOT_FOUND');
    await requireCategory(serverId, body.categoryId);
    const channel = await ctx.channels.update(serverId, channelId, body);
    await ctx.events.channelUpdated(channel);
    return channel;
  });

  app.delete('/servers/:serverId/channels/:channelId', auth, async (req): Promise<OkResponse> => {
    const { serverId, channelId } = parseInput(channelParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    if (!(await ctx.channels.get(serverId, channelId))) throw apiError('CHANNEL_NOT_FOUND');
    await ctx.channels.delete(channelId);
    ctx.events.channelDeleted(serverId, channelId);
    return { ok: true };
  });
}
