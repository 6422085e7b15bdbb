import {
  OVERRIDE_FIELDS,
  type CategoryOverride,
  type ChannelOverride,
  type OverrideField,
  type OverrideValues,
  type PermissionKey,
  type Role,
} from '@kavrim/contract';
import { parseOverride, parsePermissionMap, type RoleOverride } from '../../shared/permissions.js';
import type { RoleRow } from '../records.js';

/** Role and override rows to wire records, and back. */

export function toRole(row: RoleRow): Role {
  const permissions: Record<string, boolean> = {};
  for (const key of parsePermissionMap(row.permissions)) permissions[key] = true;
  return {
    id: row.id,
    name: row.name,
    color: row.color,
    position: Number(row.position),
    isDefault: Boolean(row.is_default),
    permissions,
  };
}

/** The stored form of a switch map: the keys that are on. */
export function storedPermissions(map: Partial<Record<PermissionKey, boolean | undefined>>): string {
  return JSON.stringify(Object.fromEntries(Object.entries(map).filter(([, on]) => on === true)));
}

export function overrideValues(json: string): OverrideValues {
  const stored = parseOverride(json);
  const entries = (Object.entries(OVERRIDE_FIELDS) as [OverrideField, PermissionKey][]).map(
    ([field, key]) => [field, stored[key] ?? null] as const,
  );
  return Object.fromEntries(entries) as OverrideValues;
}

/** The stored form of the nine fields: key to setting, nulls left out. */
export function storedOverride(values: OverrideValues): RoleOverride {
  const stored: RoleOverride = {};
  for (const [field, key] of Object.entries(OVERRIDE_FIELDS) as [OverrideField, PermissionKey][]) {
    const value = values[field];
    if (value) stored[key] = value;
  }
  return stored;
}

export function toChannelOverride(row: { channel_id: string; role_id: string; overrides: string }): ChannelOverride {
  return { channelId: row.channel_id, roleId: row.role_id, ...overrideValues(row.overrides) };
}

export function toCategoryOverride(row: { category_id: string; role_id: string; overrides: string }): CategoryOverride {
  return { categoryId: row.category_id, roleId: row.role_id, ...overrideValues(row.overrides) };
}
