import type { FastifyInstance, FastifyPluginAsync } from 'fastify';
import { DM_MEMBER_LIMIT, type DmChannel } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { DmBlockCheck } from './blocking.js';
import { dmContext, type DmContext } from './context.js';
import { dmMessageRoutes } from './messageRoutes.js';
import { addMemberBody, createGroupBody, dmParams, openDmBody } from './schemas.js';
import './errors.js';

export interface DmRoutesOptions {
  /** Who may not message whom; nobody is blocked when absent. */
  blocks?: DmBlockCheck;
}

/** Direct conversations and their messages, mounted under `/api/v1`. Needs `app.realtime`. */
export const directMessageRoutes: FastifyPluginAsync<DmRoutesOptions> = async (app, options) => {
  const ctx = dmContext(app, options.blocks);
  conversationRoutes(app, ctx);
  dmMessageRoutes(app, ctx);
};

function conversationRoutes(app: FastifyInstance, ctx: DmContext): void {
  const auth = { preHandler: requireAuth };

  const one = async (userId: string, dmChannelId: string): Promise<DmChannel> => {
    const row = await ctx.channels.find(dmChannelId);
    if (!row) throw apiError('DM_NOT_FOUND');
    const [channel] = await ctx.toDmChannels(userId, [row]);
    return channel!;
  };

  /** Every named user exists and neither side blocked the other. */
  const requireReachable = async (userId: string, targetIds: readonly string[]): Promise<void> => {
    const known = await ctx.channels.existingUserIds(targetIds);
    if (targetIds.some((id) => !known.has(id))) throw apiError('USER_NOT_FOUND');
    for (const targetId of targetIds) {
      if (await ctx.blocks.isBlockedBetween(userId, targetId)) throw apiError('DM_BLOCKED');
    }
  };

  app.get('/dm', auth, async (req): Promise<DmChannel[]> => {
    const userId = authOf(req).userId;
    return ctx.toDmChannels(userId, await ctx.channels.channelsOf(userId));
  });

  app.post('/dm', auth, async (req): Promise<DmChannel> => {
    const { targetUserId } = parseInput(openDmBody, req.body);
    const userId = authOf(req).userId;
    if (targetUserId === userId) throw apiError('DM_WITH_SELF');
    await requireReachable(userId, [targetUserId]);
    const { id, created } = await ctx.channels.openPair(userId, targetUserId);
    if (created) ctx.events.created([userId, targetUserId], id);
    return one(userId, id);
  });

  app.post('/dm/group', auth, async (req): Promise<DmChannel> => {
    const { targetUserIds } = parseInput(createGroupBody, req.body);
    const userId = authOf(req).userId;
    if (targetUserIds.includes(userId)) throw apiError('DM_WITH_SELF');
    await requireReachable(userId, targetUserIds);
    const id = await ctx.channels.createGroup(userId, targetUserIds);
    ctx.events.created([userId, ...targetUserIds], id);
    return one(userId, id);
  });

  app.post('/dm/:dmChannelId/members', auth, async (req): Promise<DmChannel> => {
    const { dmChannelId } = parseInput(dmParams, req.params);
    const { targetUserId } = parseInput(addMemberBody, req.body);
    const userId = authOf(req).userId;
    await ctx.access.requireMember(userId, dmChannelId);
    await requireReachable(userId, [targetUserId]);
    const outcome = await ctx.channels.addMember(dmChannelId, targetUserId, DM_MEMBER_LIMIT);
    if (outcome === 'already') throw apiError('DM_ALREADY_MEMBER');
    if (outcome === 'full') {
      throw apiError('DM_MEMBER_LIMIT', { current: DM_MEMBER_LIMIT, max: DM_MEMBER_LIMIT });
    }
    const member = await ctx.channels.memberOf(targetUserId);
    const memberIds = await ctx.channels.memberIdsOf(dmChannelId);
    if (member) ctx.events.memberAdded(memberIds, dmChannelId, member);
    ctx.events.created([targetUserId], dmChannelId);
    return one(userId, dmChannelId);
  });

  app.post('/dm/:dmChannelId/read', auth, async (req): Promise<{ success: true }> => {
    const { dmChannelId } = parseInput(dmParams, req.params);
    const userId = authOf(req).userId;
    await ctx.access.requireMember(userId, dmChannelId);
    await ctx.channels.markRead(dmChannelId, userId);
    return { success: true };
  });
}
