import type { FastifyInstance } from 'fastify';
import type { Category, CategoryOverride, ChannelOverride, OkResponse } from '@kavrim/contract';
import { authOf, requireAuth } from '../../auth/guard.js';
import { apiError } from '../../errors/catalogue.js';
import { parseInput } from '../../http/validation.js';
import { categoryParams, channelParams, serverParams } from '../schemas.js';
import type { RoleContext } from './context.js';
import { categoryOverrideParams, channelOverrideParams, overrideBody } from './schemas.js';

/**
 * Channel and category overrides (holders of `manage_roles`, for roles below their own), and the
 * categories a member may see.
 */
export function overrideRoutes(app: FastifyInstance, ctx: RoleContext): void {
  const auth = { preHandler: requireAuth };

  /** The actor manages roles and ranks above the role the override is for. */
  const requireRoleManager = async (userId: string, serverId: string, roleId: string): Promise<void> => {
    await ctx.access.requirePermission(userId, serverId, 'manage_roles');
    const state = await ctx.access.stateOf(serverId, { userId, channelId: null });
    const role = state.roles.get(roleId);
    if (!role) throw apiError('ROLE_NOT_FOUND');
    if (state.rank(userId) <= role.position) throw apiError('ROLE_HIERARCHY');
  };

  const requireChannel = async (serverId: string, channelId: string): Promise<void> => {
    if (!(await ctx.channels.get(serverId, channelId))) throw apiError('CHANNEL_NOT_FOUND');
  };
  const requireCategory = async (serverId: string, categoryId: string): Promise<void> => {
    if (!(await ctx.categories.get(serverId, categoryId))) throw apiError('CATEGORY_NOT_FOUND');
  };

  app.get('/servers/:serverId/channels/:channelId/permissions', auth, async (req): Promise<ChannelOverride[]> => {
    const { serverId, channelId } = parseInput(channelParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_roles');
    await requireChannel(serverId, channelId);
    return ctx.overrides.listForChannel(channelId);
  });

  app.put('/servers/:serverId/channels/:channelId/permissions/:roleId', auth, async (req): Promise<ChannelOverride> => {
    const { serverId, channelId, roleId } = parseInput(channelOverrideParams, req.params);
    await requireRoleManager(authOf(req).userId, serverId, roleId);
    const values = parseInput(overrideBody, req.body);
    await requireChannel(serverId, channelId);
    const override = await ctx.events.withVisibility(serverId, () =>
      ctx.overrides.setForChannel(serverId, channelId, roleId, values),
    );
    ctx.events.overrideChanged(serverId, 'CHANNEL', channelId, roleId, override);
    return override;
  });

  app.delete('/servers/:serverId/channels/:channelId/permissions/:roleId', auth, async (req): Promise<OkResponse> => {
    const { serverId, channelId, roleId } = parseInput(channelOverrideParams, req.params);
    await requireRoleManager(authOf(req).userId, serverId, roleId);
    await requireChannel(serverId, channelId);
    await ctx.events.withVisibility(serverId, () => ctx.overrides.removeForChannel(channelId, roleId));
    ctx.events.overrideChanged(serverId, 'CHANNEL', channelId, roleId, null);
    return { ok: true };
  });

  // A fixed path segment: never taken for a category id.
  app.get('/servers/:serverId/categories/visible', auth, async (req): Promise<Category[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireMember(userId, serverId);
    const state = await ctx.access.stateOf(serverId, { userId });
    return (await ctx.categories.list(serverId)).filter((c) => state.category(userId, c.id).has('read_messages'));
  });

  app.get('/servers/:serverId/categories/:categoryId/permissions', auth, async (req): Promise<CategoryOverride[]> => {
    const { serverId, categoryId } = parseInput(categoryParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_roles');
    await requireCategory(serverId, categoryId);
    return ctx.overrides.listForCategory(categoryId);
  });

  app.put(
    '/servers/:serverId/categories/:categoryId/permissions/:roleId',
    auth,
    async (req): Promise<CategoryOverride> => {
      const { serverId, categoryId, roleId } = parseInput(categoryOverrideParams, req.params);
      await requireRoleManager(authOf(req).userId, serverId, roleId);
      const values = parseInput(overrideBody, req.body);
      await requireCategory(serverId, categoryId);
      const override = await ctx.events.withVisibility(serverId, () =>
        ctx.overrides.setForCategory(serverId, categoryId, roleId, values),
      );
      ctx.events.overrideChanged(serverId, 'CATEGORY', categoryId, roleId, override);
      return override;
    },
  );

  app.delete(
    '/servers/:serverId/categories/:categoryId/permissions/:roleId',
    auth,
    async (req): Promise<OkResponse> => {
      const { serverId, categoryId, roleId } = parseInput(categoryOverrideParams, req.params);
      await requireRoleManager(authOf(req).userId, serverId, roleId);
      await requireCategory(serverId, categoryId);
      await ctx.events.withVisibility(serverId, () => ctx.overrides.removeForCategory(categoryId, roleId));
      ctx.events.overrideChanged(serverId, 'CATEGORY', categoryId, roleId, null);
      return { ok: true };
    },
  );
}
