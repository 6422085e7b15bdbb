import type { MyPermissions, PermissionKey, Role } from '@kavrim/contract';
import { describe, expect, it } from 'vitest';
import {
  canActOnMember,
  canManageRole,
  hasChannelPermission,
  hasServerPermission,
  type PermissionView,
} from './permissionRule';

const role = (id: string, position: number, on: PermissionKey[], extra: Partial<Role> = {}): Role => ({
  id,
  name: id,
  color: '#99AAB5',
  position,
  isDefault: false,
  permissions: Object.fromEntries(on.map((k) => [k, true])),
  ...extra,
});

const everyone = role('everyone', 0, ['read_messages', 'send_messages'], { isDefault: true });
const helper = role('helper', 1, []);
const mod = role('mod', 2, ['kick_members', 'manage_messages']);
const admin = role('admin', 3, ['manage_roles', 'manage_server'], {
  permissions: { manage_roles: true, manage_server: true, ban_members: false },
});
const roles = [admin, mod, helper, everyone];

const view = (memberRoles: string[] | null, extra: Partial<PermissionView> = {}): PermissionView => ({
  userId: 'me',
  server: { ownerId: 'owner' },
  roles,
  memberRoles: memberRoles?.map((id) => ({ id })) ?? null,
  ...extra,
});

describe('hasServerPermission', () => {
  // [case, view, key, expected]
  it.each<[string, PermissionView, PermissionKey, boolean]>([
    ['base: the default role grants to everyone', view([]), 'send_messages', true],
    ['base: a switch nobody holds is off', view([]), 'manage_server', false],
    ['base: the union of all roles', view(['helper', 'mod']), 'kick_members', true],
    ['a switch stored as false is off', view(['admin']), 'ban_members', false],
    ['a given role grants its switch', view(['admin']), 'manage_roles', true],
    ['a role the server no longer has grants nothing', view(['gone']), 'kick_members', false],
    ['the owner holds every switch', view(null, { userId: 'owner' }), 'voice_merge', true],
    [
      'the owner holds every switch before the roles load',
      view(null, { userId: 'owner', roles: [] }),
      'manage_roles',
      true,
    ],
    ['somebody who is not a member holds nothing', view(null), 'read_messages', false],
    ['nobody signed in holds nothing', view([], { userId: null }), 'read_messages', false],
    ['no server, no switch', view([], { server: null }), 'read_messages', false],
  ])('%s', (_case, v, key, expected) => expect(hasServerPermission(v, key)).toBe(expected));
});

describe('acting on members and roles (nobody at or above their own highest role)', () => {
  const target = (userId: string, positions: number[]) => ({
    userId,
    roles: positions.map((position) => ({ position })),
  });
  it.each<[string, PermissionView, { userId: string; roles: { position: number }[] }, boolean]>([
    ['a moderator kicks a plain member', view(['mod']), target('u2', []), true],
    ['a moderator kicks a helper', view(['mod']), target('u2', [1]), true],
    ['not a member of the same rank', view(['mod']), target('u2', [2]), false],
    ['not one ranked higher', view(['mod']), target('u2', [3]), false],
    ['not without the switch', view(['helper']), target('u2', []), false],
    ['never the owner', view(['mod']), target('owner', []), false],
    ['never oneself', view(['mod']), target('me', []), false],
    ['the owner kicks anyone else', view(null, { userId: 'owner' }), target('u2', [3]), true],
  ])('%s', (_case, v, t, expected) => expect(canActOnMember(v, 'kick_members', t)).toBe(expected));

  it.each<[string, PermissionView, Role, boolean]>([
    ['a role manager edits roles below', view(['admin']), mod, true],
    ['but not their own highest role', view(['admin']), admin, false],
    ['not without manage_roles', view(['mod']), helper, false],
    ['the owner edits every role', view(null, { userId: 'owner' }), admin, true],
  ])('%s', (_case, v, r, expected) => expect(canManageRole(v, r)).toBe(expected));
});

describe('hasChannelPermission (the service resolved the overrides)', () => {
  const mine = (channels: MyPermissions['channels'], isOwner = false): MyPermissions => ({
    serverId: 's1',
    isOwner,
    permissions: [],
    channels,
  });
  it.each<[string, MyPermissions | undefined, string, PermissionKey, boolean]>([
    ['a switch held in the channel', mine({ c1: ['read_messages', 'manage_messages'] }), 'c1', 'manage_messages', true],
    ['a switch the channel removed', mine({ c1: ['read_messages'] }), 'c1', 'send_messages', false],
    ['a hidden channel grants nothing', mine({}), 'c1', 'read_messages', false],
    ['the owner holds everything everywhere', mine({}, true), 'c9', 'manage_messages', true],
    ['nothing before the answer', undefined, 'c1', 'read_messages', false],
  ])('%s', (_case, m, channelId, key, expected) => expect(hasChannelPermission(m, channelId, key)).toBe(expected));
});
