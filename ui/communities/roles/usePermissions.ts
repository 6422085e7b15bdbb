// The views' permission questions, answered from the stores and re-answered when a role event
// changes them.
import type { MemberRole, PermissionKey, Role } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { useServerStore } from '../store/ServerStore';
import { hasChannelPermission, hasServerPermission, type PermissionView } from './permissionRule';
import { useRoleStore } from './RoleStore';

const NO_ROLES: Role[] = [];

function memberRolesOf(serverId: string | null, userId: string | null): MemberRole[] | null {
  if (!serverId || !userId) return null;
  const s = useServerStore.getState();
  const list = s.activeServerId === serverId ? s.members : (s.membersCache[serverId] ?? []);
  return list.find((m) => m.userId === userId)?.roles ?? null;
}

/** The viewer in one server (the active one by default), as the permission rule reads them. */
export function usePermissionView(serverId?: string | null): PermissionView {
  const active = useServerStore((s) => s.activeServerId);
  const id = serverId === undefined ? active : serverId;
  const userId = useAuthStore((s) => s.user?.id ?? null);
  const server = useServerStore((s) => s.servers.find((x) => x.id === id));
  const roles = useRoleStore((s) => (id ? s.roles[id] : undefined)) ?? NO_ROLES;
  // Subscribing to the lists the viewer's record lives in keeps the answer current.
  useServerStore((s) => (s.activeServerId === id ? s.members : id ? s.membersCache[id] : undefined));
  return { userId, server, roles, memberRoles: memberRolesOf(id, userId) };
}

/** Outside React: the same view from the stores as they are now. */
export function permissionViewNow(serverId: string | null): PermissionView {
  const userId = useAuthStore.getState().user?.id ?? null;
  return {
    userId,
    server: useServerStore.getState().servers.find((x) => x.id === serverId),
    roles: (serverId ? useRoleStore.getState().roles[serverId] : undefined) ?? NO_ROLES,
    memberRoles: memberRolesOf(serverId, userId),
  };
}

export function useServerPermission(key: PermissionKey, serverId?: string | null): boolean {
  return hasServerPermission(usePermissionView(serverId), key);
}

/** A switch in one channel of the active server, as the service resolved it with the overrides. */
export function useChannelPermission(channelId: string | null | undefined, key: PermissionKey): boolean {
  const serverId = useServerStore((s) => s.activeServerId);
  return useRoleStore((s) => !!channelId && !!serverId && hasChannelPermission(s.mine[serverId], channelId, key));
}

/** The same outside React, for code that decides on a click (for example pinning or deleting another's message). */
export function canInChannel(channelId: string, key: PermissionKey): boolean {
  const serverId = useServerStore.getState().activeServerId;
  return !!serverId && hasChannelPermission(useRoleStore.getState().mine[serverId], channelId, key);
}

/**
 * Whether the service's answer for the viewer is known and lacks `key` in that channel (of the
 * active server). Unlike `useChannelPermission`, an answer still loading counts as allowed, so a
 * control the service would accept never blinks away while it loads.
 */
export function useChannelPermissionDenied(channelId: string | null | undefined, key: PermissionKey): boolean {
  const serverId = useServerStore((s) => s.activeServerId);
  return useRoleStore((s) => {
    const mine = serverId ? s.mine[serverId] : undefined;
    if (!channelId || !mine || mine.isOwner || !mine.channels[channelId]) return false;
    return !mine.channels[channelId].includes(key);
  });
}
