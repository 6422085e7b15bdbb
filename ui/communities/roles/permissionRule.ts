// The client's permission answers, computed with the service's own rule (`resolvePermissions` of
// the contract) from the records the client holds: the server's owner, its roles with their
// switches, and the viewer's member record. Channel answers come from the service (the client does
// not hold other roles' overrides), as `MyPermissions`.
import {
  highestPosition,
  resolvePermissions,
  type MemberRole,
  type MyPermissions,
  type PermissionKey,
  type PermissionSubject,
  type Role,
  type RoleGrant,
} from '@kavrim/contract';

export interface PermissionView {
  userId: string | null;
  server: { ownerId: string } | null | undefined;
  /** The server's roles with their switches (the default role among them). */
  roles: readonly Role[];
  /** The viewer's given roles, as their member record lists them; null when not a member. */
  memberRoles: readonly Pick<MemberRole, 'id'>[] | null;
}

const grant = (role: Role): RoleGrant => ({
  id: role.id,
  position: role.position,
  isDefault: role.isDefault,
  permissions: new Set(Object.keys(role.permissions).filter((k) => role.permissions[k] === true) as PermissionKey[]),
});

/** The viewer as the rule reads them; null for somebody who is not a member (and not the owner). */
export function subjectOf(view: PermissionView): PermissionSubject | null {
  if (!view.server || !view.userId) return null;
  const isOwner = view.server.ownerId === view.userId;
  if (!isOwner && !view.memberRoles) return null;
  const defaultRole = view.roles.find((r) => r.isDefault);
  const given = new Set((view.memberRoles ?? []).map((r) => r.id));
  return {
    isOwner,
    defaultRole: defaultRole ? grant(defaultRole) : null,
    roles: view.roles.filter((r) => !r.isDefault && given.has(r.id)).map(grant),
  };
}

/** Server-wide: the owner holds everything; otherwise the union of the switches of the viewer's roles. */
export function hasServerPermission(view: PermissionView, key: PermissionKey): boolean {
  const subject = subjectOf(view);
  return !!subject && resolvePermissions(subject).has(key);
}

/** The rank the viewer acts from; -1 for a non-member. */
export function rankOf(view: PermissionView): number {
  const subject = subjectOf(view);
  return subject ? highestPosition(subject) : -1;
}

/** A member's rank from their given roles (the default role ranks 0). */
export function memberRank(roles: readonly Pick<MemberRole, 'position'>[] | undefined): number {
  return Math.max(0, ...(roles ?? []).map((r) => r.position));
}

/**
 * Whether the viewer may act on another member with a switch: they hold it and rank above the
 * member; nobody acts on the owner or on themselves.
 */
export function canActOnMember(
  view: PermissionView,
  key: PermissionKey,
  target: { userId: string; roles?: readonly Pick<MemberRole, 'position'>[] },
): boolean {
  if (!view.server || target.userId === view.userId || target.userId === view.server.ownerId) return false;
  return hasServerPermission(view, key) && rankOf(view) > memberRank(target.roles);
}

/** Whether the viewer may edit, delete, give or take a role: `manage_roles` and a rank above it. */
export function canManageRole(view: PermissionView, role: Pick<Role, 'position'>): boolean {
  return hasServerPermission(view, 'manage_roles') && rankOf(view) > role.position;
}

/** In one channel, as the service answered for the viewer; the owner holds everything. */
export function hasChannelPermission(mine: MyPermissions | undefined, channelId: string, key: PermissionKey): boolean {
  if (!mine) return false;
  if (mine.isOwner) return true;
  return mine.channels[channelId]?.includes(key) ?? false;
}
