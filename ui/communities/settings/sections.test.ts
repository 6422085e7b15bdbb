import type { PermissionKey, Role } from '@kavrim/contract';
import { describe, expect, it } from 'vitest';
import type { PermissionView } from '../roles/permissionRule';
import { settingsSections } from './sections';

const role = (id: string, on: PermissionKey[], isDefault = false): Role => ({
  id,
  name: id,
  color: '#99AAB5',
  position: isDefault ? 0 : 1,
  isDefault,
  permissions: Object.fromEntries(on.map((k) => [k, true])),
});
const roles = [
  role('everyone', ['read_messages'], true),
  role('admin', ['manage_server']),
  role('keeper', ['manage_roles', 'ban_members']),
];
const view = (userId: string, given: string[]): PermissionView => ({
  userId,
  server: { ownerId: 'owner' },
  roles,
  memberRoles: given.map((id) => ({ id })),
});

describe('server settings sections', () => {
  it.each<[string, PermissionView, string[]]>([
    ['a plain member', view('u1', []), ['overview', 'members', 'invites']],
    [
      'manage_server without manage_roles: no roles, bans or delete',
      view('u1', ['admin']),
      ['overview', 'members', 'invites'],
    ],
    ['manage_roles and ban_members', view('u1', ['keeper']), ['overview', 'members', 'roles', 'invites', 'bans']],
    ['the owner sees every section', view('owner', []), ['overview', 'members', 'roles', 'invites', 'bans', 'delete']],
  ])('%s', (_case, v, expected) => expect(settingsSections(v).map((s) => s.id)).toEqual(expected));
});
