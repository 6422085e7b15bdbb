import type { Role } from '@kavrim/contract';
import { beforeEach, describe, expect, it } from 'vitest';
import { member } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';
import { roleEventHandlers } from './roleSync';
import { useRoleStore } from './RoleStore';

const role = (id: string, position: number, extra: Partial<Role> = {}): Role => ({
  id,
  name: id,
  color: '#3498DB',
  position,
  isDefault: false,
  permissions: {},
  ...extra,
});
const chip = ({ id, name, color, position, isDefault }: Role) => ({ id, name, color, position, isDefault });
const everyone = role('everyone', 0, { isDefault: true });
const mod = role('mod', 1);
const roles = () => useRoleStore.getState().roles.s1?.map((r) => `${r.id}@${r.position}`);
const rolesOf = (userId: string) => useServerStore.getState().members.find((m) => m.userId === userId)?.roles;

beforeEach(() => {
  useServerStore.getState().reset();
  useRoleStore.getState().reset();
  useServerStore.setState({ activeServerId: 's1' });
  useServerStore.getState().setMembers([member('u1', {}, { roles: [chip(mod)] }), member('u2')]);
  useRoleStore.getState().setRoles('s1', [everyone, mod]);
});

describe('role events', () => {
  it('adds a created role once, highest first', () => {
    roleEventHandlers['server:role_created']({ serverId: 's1', role: role('vip', 2) });
    roleEventHandlers['server:role_created']({ serverId: 's1', role: role('vip', 2) });
    expect(roles()).toEqual(['vip@2', 'mod@1', 'everyone@0']);
  });

  it('restyles the chips of members holding an updated role', () => {
    roleEventHandlers['server:role_updated']({ serverId: 's1', role: { ...mod, name: 'Moderator', color: '#E91E63' } });
    expect(rolesOf('u1')).toEqual([{ ...chip(mod), name: 'Moderator', color: '#E91E63' }]);
    expect(useRoleStore.getState().roles.s1?.[0]?.name).toBe('Moderator');
  });

  it('drops a deleted role from the list and from every member', () => {
    roleEventHandlers['server:role_deleted']({ serverId: 's1', roleId: 'mod' });
    expect(roles()).toEqual(['everyone@0']);
    expect(rolesOf('u1')).toEqual([]);
  });

  it('moves roles and the member chips with them', () => {
    roleEventHandlers['server:role_created']({ serverId: 's1', role: role('vip', 2) });
    roleEventHandlers['server:roles_reordered']({
      serverId: 's1',
      roles: [
        { id: 'mod', position: 2 },
        { id: 'vip', position: 1 },
      ],
    });
    expect(roles()).toEqual(['mod@2', 'vip@1', 'everyone@0']);
    expect(rolesOf('u1')?.[0]?.position).toBe(2);
  });

  it("replaces a member's given roles", () => {
    roleEventHandlers['server:member_roles_updated']({
      serverId: 's1',
      memberId: 'm-u2',
      userId: 'u2',
      roles: [chip(mod)],
    });
    expect(rolesOf('u2')).toEqual([chip(mod)]);
  });

  it.each<[string, () => void]>([
    [
      'a role without an id',
      () => roleEventHandlers['server:role_created']({ serverId: 's1', role: { name: 'x' } as never }),
    ],
    [
      'a role without switches',
      () => roleEventHandlers['server:role_updated']({ serverId: 's1', role: { id: 'mod', position: 1 } }),
    ],
    ['no server id', () => roleEventHandlers['server:role_deleted']({ serverId: '', roleId: 'mod' })],
    [
      'roles that are not a list',
      () =>
        roleEventHandlers['server:member_roles_updated']({
          serverId: 's1',
          memberId: 'm-u1',
          userId: 'u1',
          roles: 'mod' as unknown as [],
        }),
    ],
  ])('ignores a malformed event: %s', (_case, send) => {
    send();
    expect(roles()).toEqual(['mod@1', 'everyone@0']);
    expect(rolesOf('u1')).toEqual([chip(mod)]);
  });
});
