import type { Role } from '@kavrim/contract';
import { describe, expect, it } from 'vitest';
import { OVERRIDE_GROUPS, ROLE_PERMISSION_GROUPS, searchPermissions } from './permissionGroups';
import { changedFields, draftOf, isDirty, nextOverride, type RoleDraft } from './roleDraft';

const stored: Role = {
  id: 'r1',
  name: 'Mod',
  color: '#3498DB',
  position: 1,
  isDefault: false,
  permissions: { kick_members: true, manage_messages: false },
};
const edit = (change: (d: RoleDraft) => void): RoleDraft => {
  const d = draftOf(stored);
  change(d);
  return d;
};

describe('role draft', () => {
  it.each<[string, RoleDraft, boolean, object]>([
    ['untouched', draftOf(stored), false, {}],
    ['renamed (sent trimmed)', edit((d) => (d.name = ' Mods ')), true, { name: 'Mods' }],
    ['recoloured', edit((d) => (d.color = '#E91E63')), true, { color: '#E91E63' }],
    [
      'an absent switch turned on and off again still counts: the whole map is compared',
      edit((d) => (d.permissions.ban_members = false)),
      true,
      { permissions: { kick_members: true, manage_messages: false, ban_members: false } },
    ],
    ['a switch turned off then on again is no change', edit((d) => (d.permissions.kick_members = true)), false, {}],
    [
      'a stored switch turned off',
      edit((d) => (d.permissions.kick_members = false)),
      true,
      { permissions: { kick_members: false, manage_messages: false } },
    ],
  ])('%s', (_case, draft, dirty, body) => {
    expect(isDirty(stored, draft)).toBe(dirty);
    expect(changedFields(stored, draft)).toEqual(body);
  });

  it('does not share the stored map with the draft', () => {
    const d = draftOf(stored);
    d.permissions.ban_members = true;
    expect(stored.permissions).not.toHaveProperty('ban_members');
  });
});

describe('override buttons', () => {
  it.each<['ALLOW' | 'DENY' | null, 'ALLOW' | 'DENY' | null, 'ALLOW' | 'DENY' | null]>([
    [null, 'ALLOW', 'ALLOW'],
    ['ALLOW', 'ALLOW', null],
    ['DENY', 'ALLOW', 'ALLOW'],
    [null, 'DENY', 'DENY'],
    ['DENY', 'DENY', null],
    ['ALLOW', null, null],
  ])('%s, clicking %s, gives %s', (current, clicked, expected) =>
    expect(nextOverride(current, clicked)).toBe(expected),
  );
});

describe('permission search', () => {
  const texts: Record<string, string> = {
    'permissions.kickMembers': 'Kick Members',
    'permissions.desc.manageRoles': 'Allow members to create, edit and delete roles below their highest role',
  };
  const translate = (key: string) => texts[key] ?? key;
  const keys = (search: string) =>
    searchPermissions(ROLE_PERMISSION_GROUPS, search, translate).map((g) => [g.titleKey, g.entries.map((e) => e.key)]);

  it.each<[string, string, unknown[]]>([
    ['by label, letter case ignored', 'KICK', [['permissions.categoryMembership', ['kick_members']]]],
    ['by description', 'below their highest', [['permissions.categoryServer', ['manage_roles']]]],
    ['nothing found hides every group', 'zzz', []],
  ])('%s', (_case, search, expected) => expect(keys(search)).toEqual(expected));

  it('keeps every group when the search is empty', () => {
    expect(searchPermissions(ROLE_PERMISSION_GROUPS, '  ', translate)).toHaveLength(4);
    expect(ROLE_PERMISSION_GROUPS.flatMap((g) => g.entries)).toHaveLength(15);
    expect(OVERRIDE_GROUPS.flatMap((g) => g.entries)).toHaveLength(9);
  });
});
