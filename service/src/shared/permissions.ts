import { ALL_PERMISSIONS, type PermissionKey, type RoleOverride } from '@kavrim/contract';

/**
 * The one answer to "may this member do that here": every REST door, realtime handler and room
 * join of a server asks it. The rule itself lives in the contract so that the client computes the
 * same answer; `permissionReader.ts` loads what it reads. This module adds the stored forms.
 */
export {
  ALL_PERMISSIONS,
  highestPosition,
  resolvePermissions,
  type LevelOverrides,
  type OverrideSetting,
  type PermissionSubject,
  type RoleGrant,
  type RoleOverride,
} from '@kavrim/contract';

/** Reads a stored switch map (JSON object of key to true), keeping known keys only. */
export function parsePermissionMap(json: string): Set<PermissionKey> {
  const keys = new Set<PermissionKey>();
  const value = safeParse(json);
  if (value && typeof value === 'object') {
    for (const [key, on] of Object.entries(value)) {
      if (on === true && ALL_PERMISSIONS.has(key as PermissionKey)) keys.add(key as PermissionKey);
    }
  }
  return keys;
}

/** Reads a stored override (JSON object of key to "ALLOW"/"DENY"), keeping known keys only. */
export function parseOverride(json: string): RoleOverride {
  const override: RoleOverride = {};
  const value = safeParse(json);
  if (value && typeof value === 'object') {
    for (const [key, setting] of Object.entries(value)) {
      if (ALL_PERMISSIONS.has(key as PermissionKey) && (setting === 'ALLOW' || setting === 'DENY')) {
        override[key as PermissionKey] = setting;
      }
    }
  }
  return override;
}

function safeParse(json: string): unknown {
  try {
    return JSON.parse(json);
  } catch {
    return null;
  }
}
