import type { FastifyInstance } from 'fastify';
import type { Category, OkResponse } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import type { CommunityContext } from './context.js';
import {
  categoryParams,
  createCategoryBody,
  reorderCategoriesBody,
  serverParams,
  updateCategoryBody,
} from './schemas.js';

/** Categories of a server: list, create, update, delete (channels stay, uncategorised), reorder. */
export function categoryRoutes(app: FastifyInstance, ctx: CommunityContext): void {
  const auth = { preHandler: requireAuth };

  app.get('/servers/:serverId/categories', auth, async (req): Promise<Category[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireMember(authOf(req).userId, serverId);
    return ctx.categories.list(serverId);
  });

  app.post('/servers/:serverId/categories', auth, async (req): Promise<Category> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const body = parseInput(createCategoryBody, req.body);
    const category = await ctx.categories.create(serverId, { name: body.name, color: body.color ?? null });
    ctx.events.categoryCreated(category);
    return category;
  });

  // No event names a category reorder: each moved category is announced as updated.
  app.patch('/servers/:serverId/categories/reorder', auth, async (req): Promise<OkResponse> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const { categories } = parseInput(reorderCategoriesBody, req.body);
    const ids = categories.map((c) => c.id);
    const duplicate = ids.find((id, i) => ids.indexOf(id) !== i);
    if (duplicate || (await ctx.categories.unknownIds(serverId, ids)).length > 0) throw apiError('LAYOUT_UNKNOWN_ITEM');
    for (const category of await ctx.categories.reorder(serverId, categories)) ctx.events.categoryUpdated(category);
    return { ok: true };
  });

  app.patch('/servers/:serverId/categories/:categoryId', auth, async (req): Promise<Category> => {
    const { serverId, categoryId } = parseInput(categoryParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    const body = parseInput(updateCategoryBody, req.body);
    if (!(await ctx.categories.get(serverId, categoryId))) throw apiError('CATEGORY_NOT_FOUND');
    const category = await ctx.categories.update(serverId, categoryId, body);
    ctx.events.categoryUpdated(category);
    return category;
  });

  app.delete('/servers/:serverId/categories/:categoryId', auth, async (req): Promise<OkResponse> => {
    const { serverId, categoryId } = parseInput(categoryParams, req.params);
    await ctx.access.requirePermission(authOf(req).userId, serverId, 'manage_channels');
    if (!(await ctx.categories.get(serverId, categoryId))) throw apiError('CATEGORY_NOT_FOUND');
    await ctx.categories.delete(serverId, categoryId);
    ctx.events.categoryDeleted(serverId, categoryId);
    return { ok: true };
  });
}
