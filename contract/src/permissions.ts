// The permission rule both sides compute: the service at every door, the client to hide what a
// member may not do. Pure; each side loads what it reads.

import { PERMISSION_KEYS, type PermissionKey } from './communities.js';

/**
 * Order: the union of the switches of the member's roles (the default role included); then the
 * category's overrides, then the channel's. At each level the default role's override applies
 * first, then the overrides of the member's other roles together, where an "ALLOW" from any of
 * them beats a "DENY" from any of them. The owner holds everything.
 */

export type OverrideSetting = 'ALLOW' | 'DENY';
/** One role's override on one channel or category: key to setting; an absent key inherits. */
export type RoleOverride = Partial<Record<PermissionKey, OverrideSetting>>;
/** The overrides of one level (a channel or a category), by role id. */
export type LevelOverrides = ReadonlyMap<string, RoleOverride>;

export interface RoleGrant {
  id: string;
  position: number;
  isDefault: boolean;
  permissions: ReadonlySet<PermissionKey>;
}

export interface PermissionSubject {
  isOwner: boolean;
  defaultRole: RoleGrant | null;
  /** The roles given to the member (never the default role). */
  roles: readonly RoleGrant[];
}

export const ALL_PERMISSIONS: ReadonlySet<PermissionKey> = new Set(PERMISSION_KEYS);

/** The member's switches after the override levels, lowest first (category, then channel). */
export function resolvePermissions(
  subject: PermissionSubject,
  levels: readonly LevelOverrides[] = [],
): Set<PermissionKey> {
  if (subject.isOwner) return new Set(ALL_PERMISSIONS);
  const held = new Set<PermissionKey>();
  for (const role of allRoles(subject)) for (const key of role.permissions) held.add(key);
  for (const level of levels) applyLevel(held, subject, level);
  return held;
}

function applyLevel(held: Set<PermissionKey>, subject: PermissionSubject, level: LevelOverrides): void {
  if (level.size === 0) return;
  const everyone = subject.defaultRole ? level.get(subject.defaultRole.id) : undefined;
  if (everyone) apply(held, everyone);
  const allowed = new Set<PermissionKey>();
  const denied = new Set<PermissionKey>();
  for (const role of subject.roles) {
    const override = level.get(role.id);
    if (!override) continue;
    for (const [key, setting] of Object.entries(override) as [PermissionKey, OverrideSetting][]) {
      (setting === 'ALLOW' ? allowed : denied).add(key);
    }
  }
  for (const key of denied) if (!allowed.has(key)) held.delete(key);
  for (const key of allowed) held.add(key);
}

function apply(held: Set<PermissionKey>, override: RoleOverride): void {
  for (const [key, setting] of Object.entries(override) as [PermissionKey, OverrideSetting][]) {
    if (setting === 'ALLOW') held.add(key);
    else held.delete(key);
  }
}

function allRoles(subject: PermissionSubject): RoleGrant[] {
  return subject.defaultRole ? [subject.defaultRole, ...subject.roles] : [...subject.roles];
}

/** The rank a member acts from: their highest role's position (the owner outranks everyone). */
export function highestPosition(subject: PermissionSubject): number {
  if (subject.isOwner) return Number.POSITIVE_INFINITY;
  return Math.max(subject.defaultRole?.position ?? 0, ...subject.roles.map((r) => r.position));
}
