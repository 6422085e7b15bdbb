// The role editor's unsaved edits: the name, the colour and the whole switch map against the
// stored role, and the update that sends only what changed.
import type { Role, UpdateRoleRequest } from '@kavrim/contract';

export interface RoleDraft {
  name: string;
  color: string;
  permissions: Record<string, boolean>;
}

export const draftOf = (role: Role): RoleDraft => ({
  name: role.name,
  color: role.color,
  permissions: { ...role.permissions },
});

/**
 * Two switch maps are the same only when they hold the same keys with the same values: a switch
 * that was absent, turned on and off again, is now present (off) and counts as a change.
 */
export function sameMap(a: Record<string, boolean>, b: Record<string, boolean>): boolean {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => k in b && a[k] === b[k]);
}

export function changedFields(role: Role, draft: RoleDraft): UpdateRoleRequest {
  const body: UpdateRoleRequest = {};
  if (draft.name !== role.name) body.name = draft.name.trim();
  if (draft.color !== role.color) body.color = draft.color;
  if (!sameMap(draft.permissions, role.permissions)) body.permissions = { ...draft.permissions };
  return body;
}

export const isDirty = (role: Role, draft: RoleDraft): boolean => Object.keys(changedFields(role, draft)).length > 0;

/** The override buttons: a second click on ALLOW or DENY goes back to inherit. */
export function nextOverride(
  current: 'ALLOW' | 'DENY' | null,
  clicked: 'ALLOW' | 'DENY' | null,
): 'ALLOW' | 'DENY' | null {
  if (clicked === null) return null;
  return current === clicked ? null : clicked;
}
