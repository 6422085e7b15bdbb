import type { FastifyInstance } from 'fastify';
import type { Member, OkResponse } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { memberParams, serverParams, updateMemberBody } from './schemas.js';

/** Members: list, nickname, leave, kick, ban. */
export function memberRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  app.get('/servers/:serverId/members', auth, async (req): Promise<Member[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireMember(authOf(req).userId, serverId);
    return ctx.members.list(serverId, app.realtime.presence);
  });

  // A member sets their own nickname; holders of `manage_server` set those of members below them.
  app.patch('/servers/:serverId/members/:userId', auth, async (req): Promise<OkResponse> => {
    const { serverId, userId: target } = parseInput(memberParams, req.params);
    const { userId } = authOf(req);
    if (target === userId) await ctx.access.requireMember(userId, serverId);
    else await ctx.access.requireOverMember(userId, serverId, target, 'manage_server');
    const { nickname } = parseInput(updateMemberBody, req.body);
    if (!(await ctx.members.setNickname(serverId, target, nickname))) throw apiError('MEMBER_NOT_FOUND');
    return { ok: true };
  });

  app.post('/servers/:serverId/leave', auth, async (req): Promise<OkResponse> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    const server = await ctx.access.requireMember(userId, serverId);
    if (server.owner_id === userId) throw apiError('OWNER_CANNOT_LEAVE');
    await ctx.members.remove(serverId, userId);
    await ctx.events.memberRemoved(serverId, userId);
    return { ok: true };
  });

  app.post('/servers/:serverId/kick/:userId', auth, async (req): Promise<OkResponse> => {
    const { serverId, userId: target } = parseInput(memberParams, req.params);
    await ctx.access.requireOverMember(authOf(req).userId, serverId, target, 'kick_members');
    if (!(await ctx.members.remove(serverId, target))) throw apiError('MEMBER_NOT_FOUND');
    await ctx.events.memberRemoved(serverId, target);
    return { ok: true };
  });

  // A ban needs no membership: a user can be kept out before they ever join.
  app.post('/servers/:serverId/ban/:userId', auth, async (req): Promise<OkResponse> => {
    const { serverId, userId: target } = parseInput(memberParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireOverMember(userId, serverId, target, 'ban_members');
    if (!(await ctx.members.userExists(target))) throw apiError('USER_NOT_FOUND');
    if (await ctx.members.ban(serverId, target, userId)) await ctx.events.memberRemoved(serverId, target);
    return { ok: true };
  });
}
