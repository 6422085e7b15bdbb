import { describe, expect, it } from 'vitest';
import type { PermissionKey } from '@kavrim/contract';
import {
  highestPosition,
  parseOverride,
  parsePermissionMap,
  resolvePermissions,
  type LevelOverrides,
  type PermissionSubject,
  type RoleGrant,
  type RoleOverride,
} from '../src/shared/permissions.js';

const role = (id: string, position: number, permissions: PermissionKey[], isDefault = false): RoleGrant => ({
  id,
  position,
  isDefault,
  permissions: new Set(permissions),
});

const everyone = role('everyone', 0, ['read_messages', 'send_messages'], true);
const mod = role('mod', 2, ['kick_members', 'manage_messages']);
const helper = role('helper', 1, []);

const subject = (roles: RoleGrant[], isOwner = false): PermissionSubject => ({ isOwner, defaultRole: everyone, roles });
const level = (entries: Record<string, RoleOverride>): LevelOverrides => new Map(Object.entries(entries));
const none = level({});

describe('permission resolution', () => {
  // [case, member's roles, category overrides, channel overrides, key, expected]
  const table: [string, RoleGrant[], LevelOverrides, LevelOverrides, PermissionKey, boolean][] = [
    ['base: the default role grants to everyone', [], none, none, 'send_messages', true],
    ['base: a switch nobody holds is off', [], none, none, 'manage_server', false],
    ['base: the union of all roles', [helper, mod], none, none, 'kick_members', true],
    [
      'category deny on everyone hides',
      [],
      level({ everyone: { read_messages: 'DENY' } }),
      none,
      'read_messages',
      false,
    ],
    [
      'category allow on everyone grants',
      [],
      level({ everyone: { manage_messages: 'ALLOW' } }),
      none,
      'manage_messages',
      true,
    ],
    [
      'category: a role allow lifts the everyone deny',
      [helper],
      level({ everyone: { read_messages: 'DENY' }, helper: { read_messages: 'ALLOW' } }),
      none,
      'read_messages',
      true,
    ],
    [
      'category: an allow from one role beats a deny from another',
      [helper, mod],
      level({ helper: { send_messages: 'ALLOW' }, mod: { send_messages: 'DENY' } }),
      none,
      'send_messages',
      true,
    ],
    [
      'category: a role deny removes what the base gave',
      [mod],
      level({ mod: { manage_messages: 'DENY' } }),
      none,
      'manage_messages',
      false,
    ],
    [
      'channel deny on everyone beats a category allow',
      [],
      level({ everyone: { send_messages: 'ALLOW' } }),
      level({ everyone: { send_messages: 'DENY' } }),
      'send_messages',
      false,
    ],
    [
      'channel allow on everyone reopens what the category hid',
      [],
      level({ everyone: { read_messages: 'DENY' } }),
      level({ everyone: { read_messages: 'ALLOW' } }),
      'read_messages',
      true,
    ],
    [
      'channel everyone deny, role allow at the category only: the channel wins',
      [helper],
      level({ helper: { read_messages: 'ALLOW' } }),
      level({ everyone: { read_messages: 'DENY' } }),
      'read_messages',
      false,
    ],
    [
      'channel: a role allow beats the everyone deny at the same level',
      [helper],
      none,
      level({ everyone: { read_messages: 'DENY' }, helper: { read_messages: 'ALLOW' } }),
      'read_messages',
      true,
    ],
    [
      'channel: a role deny beats the category role allow',
      [helper],
      level({ helper: { attach_files: 'ALLOW' } }),
      level({ helper: { attach_files: 'DENY' } }),
      'attach_files',
      false,
    ],
    [
      'overrides of roles the member lacks do nothing',
      [],
      none,
      level({ mod: { send_messages: 'DENY' } }),
      'send_messages',
      true,
    ],
  ];

  it.each(table)('%s', (_case, roles, category, channel, key, expected) => {
    expect(resolvePermissions(subject(roles), [category, channel]).has(key)).toBe(expected);
  });

  it('gives the owner every switch whatever the overrides say', () => {
    const deny = level({ everyone: { read_messages: 'DENY', send_messages: 'DENY' } });
    const held = resolvePermissions(subject([], true), [deny, deny]);
    expect(held.has('read_messages')).toBe(true);
    expect(held.has('manage_server')).toBe(true);
    expect(held.size).toBe(15);
  });
});

describe('rank', () => {
  it.each([
    ['only the default role', [], false, 0],
    ['the highest given role', [helper, mod], false, 2],
    ['the owner outranks everyone', [], true, Number.POSITIVE_INFINITY],
  ] as const)('%s', (_case, roles, isOwner, expected) => {
    expect(highestPosition(subject([...roles], isOwner))).toBe(expected);
  });
});

describe('stored forms', () => {
  it('keeps only known switches that are on', () => {
    expect([...parsePermissionMap('{"manage_roles":true,"read_messages":false,"fly":true}')]).toEqual(['manage_roles']);
    expect(parsePermissionMap('not json').size).toBe(0);
  });

  it('keeps only known keys set to ALLOW or DENY', () => {
    expect(parseOverride('{"read_messages":"DENY","send_messages":"maybe","fly":"ALLOW"}')).toEqual({
      read_messages: 'DENY',
    });
    expect(parseOverride('[]')).toEqual({});
  });
});
