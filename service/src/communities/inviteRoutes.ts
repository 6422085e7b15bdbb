import type { FastifyInstance } from 'fastify';
import { INVITE_CODE_PATTERN, type Invite, type InviteInfo, type OkResponse, type Server } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { limitsOf } from './inviteRepository.js';
import { expiresAtFor, inviteRefusal } from './inviteRules.js';
import { toInvite, toServer } from './records.js';
import { codeParams, createInviteBody, inviteParams, serverParams } from './schemas.js';

/** Invites: create, list and revoke (per server); look up and join (by code). */
export function inviteRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  // Any member may invite others.
  app.post('/servers/:serverId/invites', auth, async (req): Promise<Invite> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireMember(userId, serverId);
    const body = parseInput(createInviteBody, req.body);
    const row = await ctx.invites.create({
      serverId,
      createdById: userId,
      maxUses: body.maxUses ?? null,
      expiresAt: expiresAtFor(body.expiresIn, new Date()),
    });
    return toInvite(row);
  });

  app.get('/servers/:serverId/invites', auth, async (req): Promise<Invite[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_server');
    return (await ctx.invites.listForServer(serverId)).map(toInvite);
  });

  // Holders of `manage_server` revoke any invite, a member their own.
  app.delete('/servers/:serverId/invites/:inviteId', auth, async (req): Promise<OkResponse> => {
    const { serverId, inviteId } = parseInput(inviteParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireMember(userId, serverId);
    const invite = await ctx.invites.find(serverId, inviteId);
    if (!invite) throw apiError('INVITE_NOT_FOUND');
    if (invite.created_by_id !== userId) await ctx.access.requirePermission(userId, serverId, 'manage_server');
    await ctx.invites.delete(inviteId);
    return { ok: true };
  });

  app.get('/invites/:code', auth, async (req): Promise<InviteInfo> => {
    const code = validCode(req.params);
    const resolved = await ctx.invites.resolve(code);
    if (!resolved) throw apiError('INVITE_NOT_FOUND');
    const limits =
      resolved.kind === 'created' ? limitsOf(resolved.invite) : { expiresAt: null, maxUses: null, uses: 0 };
    const refusal = inviteRefusal(limits, new Date());
    if (refusal) throw apiError(refusal);
    const { server } = resolved;
    return {
      valid: true,
      code,
      ...limits,
      server: {
        id: server.id,
        name: server.name,
        description: server.description,
        iconUrl: server.icon_url,
        memberCount: Number(server.member_count),
      },
    };
  });

  app.post('/invites/:code/join', auth, async (req): Promise<Server> => {
    const code = validCode(req.params);
    const { userId } = authOf(req);
    const serverId = await ctx.invites.join(code, userId, new Date());
    ctx.events.memberJoined(serverId, userId);
    return toServer((await ctx.servers.find(serverId))!);
  });
}

/** A code that cannot exist is simply not found. */
function validCode(params: unknown): string {
  const { code } = parseInput(codeParams, params);
  if (!INVITE_CODE_PATTERN.test(code)) throw apiError('INVITE_NOT_FOUND');
  return code;
}
