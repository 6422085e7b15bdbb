import { z } from 'zod';
import { OVERRIDE_FIELDS, PERMISSION_KEYS, ROLE_NAME_MAX, type OverrideField } from '@kavrim/contract';

/** Request rules of the role and override routes; every message reads after the field name. */

const id = z.string({ error: 'must be a text' }).min(1, { error: 'must not be empty' }).max(100);

const roleName = z
  .string({ error: 'must be a text' })
  .trim()
  .min(1, { error: 'must not be empty' })
  .max(ROLE_NAME_MAX, { error: `must be at most ${ROLE_NAME_MAX} characters` });

/** "#RRGGBB", stored in capitals. */
const roleColor = z
  .string({ error: 'must be a text' })
  .regex(/^#[0-9a-fA-F]{6}$/, { error: 'must be a colour as #RRGGBB' })
  .transform((value) => value.toUpperCase());

/** Switch map: only the known keys, each true or false. */
const permissionMap = z.strictObject(
  Object.fromEntries(PERMISSION_KEYS.map((key) => [key, z.boolean({ error: 'must be true or false' }).optional()])),
  { error: 'must be an object of permission switches' },
);

export const roleParams = z.object({ serverId: id, roleId: id });
export const memberRoleParams = z.object({ serverId: id, memberId: id, roleId: id });
export const channelOverrideParams = z.object({ serverId: id, channelId: id, roleId: id });
export const categoryOverrideParams = z.object({ serverId: id, categoryId: id, roleId: id });

export const createRoleBody = z.object({
  name: roleName,
  color: roleColor.optional(),
  permissions: permissionMap.optional(),
});

export const updateRoleBody = z.object({
  name: roleName.optional(),
  color: roleColor.optional(),
  permissions: permissionMap.optional(),
});

export const reorderRolesBody = z.object({
  roleIds: z.array(id, { error: 'must be a list' }).max(250, { error: 'must hold at most 250 roles' }),
});

const overrideValue = z.enum(['ALLOW', 'DENY'], { error: 'must be "ALLOW", "DENY" or null' }).nullable();

/** All nine fields, each "ALLOW", "DENY" or null. */
export const overrideBody = z.strictObject(
  Object.fromEntries(Object.keys(OVERRIDE_FIELDS).map((field) => [field, overrideValue])) as Record<
    OverrideField,
    typeof overrideValue
  >,
  { error: 'must be an object of override fields' },
);

export type PermissionMapInput = z.output<typeof permissionMap>;
export type OverrideInput = z.output<typeof overrideBody>;
