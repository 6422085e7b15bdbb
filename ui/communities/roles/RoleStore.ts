import type { MyPermissions, Role } from '@kavrim/contract';
import { create } from 'zustand';

/** Highest first, as the service lists them (the default role, at position 0, last). */
export const byPosition = (roles: readonly Role[]): Role[] => [...roles].sort((a, b) => b.position - a.position);

export interface RoleState {
  /** Server id to its roles with their switches. */
  roles: Record<string, Role[]>;
  /** Server id to what the service says the viewer may do there, server-wide and per channel. */
  mine: Record<string, MyPermissions>;
}

export interface RoleActions {
  setRoles(serverId: string, roles: readonly Role[]): void;
  /** Adds the role, or merges it into the one with its id. */
  upsertRole(serverId: string, role: Role): void;
  removeRole(serverId: string, roleId: string): void;
  applyPositions(serverId: string, positions: readonly { id: string; position: number }[]): void;
  setMine(serverId: string, mine: MyPermissions): void;
  reset(): void;
}

export type RoleStore = RoleState & RoleActions;

export const useRoleStore = create<RoleStore>()((set) => {
  const change = (serverId: string, edit: (roles: Role[]) => Role[]) =>
    set((s) => (s.roles[serverId] ? { roles: { ...s.roles, [serverId]: byPosition(edit(s.roles[serverId])) } } : {}));
  return {
    roles: {},
    mine: {},
    setRoles: (serverId, roles) => set((s) => ({ roles: { ...s.roles, [serverId]: byPosition(roles) } })),
    upsertRole: (serverId, role) =>
      change(serverId, (roles) =>
        roles.some((r) => r.id === role.id)
          ? roles.map((r) => (r.id === role.id ? { ...r, ...role } : r))
          : [...roles, role],
      ),
    removeRole: (serverId, roleId) => change(serverId, (roles) => roles.filter((r) => r.id !== roleId)),
    applyPositions: (serverId, positions) => {
      const next = new Map(positions.map((p) => [p.id, p.position]));
      change(serverId, (roles) => roles.map((r) => (next.has(r.id) ? { ...r, position: next.get(r.id)! } : r)));
    },
    setMine: (serverId, mine) => set((s) => ({ mine: { ...s.mine, [serverId]: mine } })),
    reset: () => set({ roles: {}, mine: {} }),
  };
});
