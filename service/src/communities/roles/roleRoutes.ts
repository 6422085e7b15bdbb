import type { FastifyInstance, FastifyRequest } from 'fastify';
import {
  DEFAULT_ROLE_COLOR,
  PERMISSION_KEYS,
  type MyPermissions,
  type OkResponse,
  type PermissionKey,
  type Role,
} from '@kavrim/contract';
import { authOf, requireAuth } from '../../auth/guard.js';
import { apiError } from '../../errors/catalogue.js';
import { parseInput } from '../../http/validation.js';
import type { ServerPermissionState } from '../../shared/permissionReader.js';
import { parsePermissionMap } from '../../shared/permissions.js';
import type { RoleRow } from '../records.js';
import { serverParams } from '../schemas.js';
import type { RoleContext } from './context.js';
import {
  createRoleBody,
  memberRoleParams,
  reorderRolesBody,
  roleParams,
  updateRoleBody,
  type PermissionMapInput,
} from './schemas.js';

/** Roles of a server: list, create, update, delete, reorder, give and take; the caller's own switches. */
export function roleRoutes(app: FastifyInstance, ctx: RoleContext): void {
  const auth = { preHandler: requireAuth };

  /** The role exists, and the actor ranks above it (the owner above every role). */
  const requireRoleBelow = async (state: ServerPermissionState, actorId: string, roleId: string): Promise<RoleRow> => {
    const role = await ctx.roles.find(state.serverId, roleId);
    if (!role) throw apiError('ROLE_NOT_FOUND');
    if (state.rank(actorId) <= Number(role.position)) throw apiError('ROLE_HIERARCHY');
    return role;
  };

  /** Nobody switches on for a role what they do not hold themselves (the owner holds everything). */
  const requireHeld = (state: ServerPermissionState, actorId: string, map: PermissionMapInput, was: string) => {
    const held = state.server(actorId);
    const already = parsePermissionMap(was);
    for (const [key, on] of Object.entries(map) as [PermissionKey, boolean | undefined][]) {
      if (on && !already.has(key) && !held.has(key)) throw apiError('MISSING_PERMISSION');
    }
  };

  const manager = async (userId: string, serverId: string): Promise<ServerPermissionState> => {
    await ctx.access.requirePermission(userId, serverId, 'manage_roles');
    return ctx.access.stateOf(serverId, { channelId: null });
  };

  app.get('/servers/:serverId/roles', auth, async (req): Promise<Role[]> => {
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireMember(authOf(req).userId, serverId);
    return ctx.roles.list(serverId);
  });

  app.post('/servers/:serverId/roles', auth, async (req): Promise<Role> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    const state = await manager(userId, serverId);
    const body = parseInput(createRoleBody, req.body);
    requireHeld(state, userId, body.permissions ?? {}, '{}');
    const { role, moved } = await ctx.roles.create(serverId, {
      name: body.name,
      color: body.color ?? DEFAULT_ROLE_COLOR,
      permissions: body.permissions ?? {},
    });
    ctx.events.rolesReordered(serverId, moved);
    ctx.events.roleCreated(serverId, role);
    return role;
  });

  // "reorder" is a fixed path segment, so it never reaches the one-role route below.
  app.patch('/servers/:serverId/roles/reorder', auth, async (req): Promise<OkResponse> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    const state = await manager(userId, serverId);
    const { roleIds } = parseInput(reorderRolesBody, req.body);
    const current = [...state.roles.values()].filter((r) => !r.isDefault);
    const known = new Set(current.map((r) => r.id));
    if (
      new Set(roleIds).size !== roleIds.length ||
      roleIds.length !== known.size ||
      roleIds.some((id) => !known.has(id))
    ) {
      throw apiError('ROLE_NOT_FOUND');
    }
    // Highest first: the first id gets the top position, the last one position 1.
    const rank = state.rank(userId);
    const positions = new Map<string, number>();
    roleIds.forEach((id, i) => {
      const next = roleIds.length - i;
      const was = state.roles.get(id)!.position;
      if (next !== was && (was >= rank || next >= rank)) throw apiError('ROLE_HIERARCHY');
      if (next !== was) positions.set(id, next);
    });
    await ctx.roles.setPositions(serverId, positions);
    ctx.events.rolesReordered(
      serverId,
      [...positions].map(([id, position]) => ({ id, position })),
    );
    return { ok: true };
  });

  app.patch('/servers/:serverId/roles/:roleId', auth, async (req): Promise<Role> => {
    const { serverId, roleId } = parseInput(roleParams, req.params);
    const { userId } = authOf(req);
    const state = await manager(userId, serverId);
    const body = parseInput(updateRoleBody, req.body);
    const role = await requireRoleBelow(state, userId, roleId);
    if (role.is_default && body.name !== undefined && body.name !== role.name) throw apiError('DEFAULT_ROLE_LOCKED');
    if (body.permissions) requireHeld(state, userId, body.permissions, role.permissions);
    const updated = await ctx.events.withVisibility(serverId, () => ctx.roles.update(serverId, roleId, body));
    ctx.events.roleUpdated(serverId, updated);
    return updated;
  });

  app.delete('/servers/:serverId/roles/:roleId', auth, async (req): Promise<OkResponse> => {
    const { serverId, roleId } = parseInput(roleParams, req.params);
    const { userId } = authOf(req);
    const state = await manager(userId, serverId);
    const role = await requireRoleBelow(state, userId, roleId);
    if (role.is_default) throw apiError('DEFAULT_ROLE_LOCKED');
    await ctx.events.withVisibility(serverId, () => ctx.roles.delete(serverId, role));
    ctx.events.roleDeleted(serverId, roleId);
    return { ok: true };
  });

  const assignment = async (req: FastifyRequest, give: boolean): Promise<OkResponse> => {
    const { serverId, memberId, roleId } = parseInput(memberRoleParams, req.params);
    const { userId } = authOf(req);
    const state = await manager(userId, serverId);
    const member = await ctx.roles.findMember(serverId, memberId);
    if (!member) throw apiError('MEMBER_NOT_FOUND');
    const role = await ctx.roles.find(serverId, roleId);
    if (!role) throw apiError('ROLE_NOT_FOUND');
    if (role.is_default) throw apiError('DEFAULT_ROLE_LOCKED');
    await requireRoleBelow(state, userId, roleId);
    if (userId !== state.ownerId && state.rank(userId) <= state.rank(member.user_id)) throw apiError('ROLE_HIERARCHY');
    await ctx.events.withVisibility(serverId, () =>
      give ? ctx.roles.give(member.id, roleId) : ctx.roles.take(member.id, roleId),
    );
    ctx.events.memberRolesUpdated(serverId, member.id, member.user_id, await ctx.roles.rolesOfMember(member.id));
    return { ok: true };
  };

  app.post('/servers/:serverId/roles/members/:memberId/roles/:roleId', auth, (req) => assignment(req, true));
  app.delete('/servers/:serverId/roles/members/:memberId/roles/:roleId', auth, (req) => assignment(req, false));

  app.get('/servers/:serverId/permissions/me', auth, async (req): Promise<MyPermissions> => {
    const { serverId } = parseInput(serverParams, req.params);
    const { userId } = authOf(req);
    await ctx.access.requireMember(userId, serverId);
    const state = await ctx.access.stateOf(serverId, { userId });
    const inOrder = (held: Set<PermissionKey>) => PERMISSION_KEYS.filter((key) => held.has(key));
    const channels: Record<string, PermissionKey[]> = {};
    for (const channelId of state.visibleChannelIds(userId))
      channels[channelId] = inOrder(state.channel(userId, channelId));
    return { serverId, isOwner: state.ownerId === userId, permissions: inOrder(state.server(userId)), channels };
  });
}
