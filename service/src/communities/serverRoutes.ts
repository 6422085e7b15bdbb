import type { FastifyInstance } from 'fastify';
import type { OkResponse, Server } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import { toServer } from './records.js';
import { createServerBody, discoverQuery, serverParams, updateServerBody } from './schemas.js';

/** Servers: create, mine, discover, one, update, delete. */
export function serverRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  app.post('/servers', auth, async (req): Promise<Server> => {
    const body = parseInput(createServerBody, req.body);
    const { userId } = authOf(req);
    const row = await ctx.servers.create({
      ownerId: userId,
      name: body.name,
      description: body.description ?? null,
      isPublic: body.isPublic ?? true,
    });
    ctx.events.memberJoined(row.id, userId);
    return toServer(row);
  });

  app.get('/servers/my', auth, async (req): Promise<Server[]> => {
    const rows = await ctx.servers.listForUser(authOf(req).userId);
    return rows.map(toServer);
  });

  app.get('/servers/discover', auth, async (req): Promise<Server[]> => {
    const query = parseInput(discoverQuery, req.query);
    const rows = await ctx.servers.discover(query.q || undefined, query.limit, query.offset);
    return rows.map(toServer);
  });

  app.get('/servers/:serverId', auth, async (req): Promise<Server> => {
    const { serverId } = parseInput(serverParams, req.params);
    return toServer(await ctx.access.requireMember(authOf(req).userId, serverId));
  });

  app.patch('/servers/:serverId', auth, async (req): Promise<Server> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_server');
    const body = parseInput(updateServerBody, req.body);
    return toServer(await ctx.servers.update(serverId, body));
  });

  app.delete('/servers/:serverId', auth, async (req): Promise<OkResponse> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireOwner(authOf(req).userId, serverId);
    const channelIds = await ctx.servers.delete(serverId);
    ctx.events.serverDeleted(serverId, channelIds);
    return { ok: true };
  });
}
