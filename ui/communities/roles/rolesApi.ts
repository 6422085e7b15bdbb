import type {
  CategoryOverride,
  ChannelOverride,
  CreateRoleRequest,
  MyPermissions,
  Role,
  SetOverrideRequest,
  UpdateRoleRequest,
} from '@kavrim/contract';
import { apiClient } from '../../core/api';

const id = encodeURIComponent;
const roles = (serverId: string) => `/servers/${id(serverId)}/roles`;

/** The override endpoints of one kind of target (a channel or a category). */
export type OverrideTarget = 'channels' | 'categories';
export type TargetOverride = ChannelOverride | CategoryOverride;
const overrides = (serverId: string, target: OverrideTarget, targetId: string) =>
  `/servers/${id(serverId)}/${target}/${id(targetId)}/permissions`;

/** Roles, role assignment, overrides and the viewer's own permissions: one operation per endpoint. */
export const rolesApi = {
  list: async (serverId: string) => (await apiClient().get<Role[]>(roles(serverId))).data,
  create: async (serverId: string, body: CreateRoleRequest) =>
    (await apiClient().post<Role>(roles(serverId), body)).data,
  update: async (serverId: string, roleId: string, body: UpdateRoleRequest) =>
    (await apiClient().patch<Role>(`${roles(serverId)}/${id(roleId)}`, body)).data,
  remove: async (serverId: string, roleId: string) => {
    await apiClient().delete(`${roles(serverId)}/${id(roleId)}`);
  },
  reorder: async (serverId: string, roleIds: string[]) => {
    await apiClient().patch(`${roles(serverId)}/reorder`, { roleIds });
  },
  give: async (serverId: string, memberId: string, roleId: string) => {
    await apiClient().post(`${roles(serverId)}/members/${id(memberId)}/roles/${id(roleId)}`);
  },
  take: async (serverId: string, memberId: string, roleId: string) => {
    await apiClient().delete(`${roles(serverId)}/members/${id(memberId)}/roles/${id(roleId)}`);
  },
  overrides: async (serverId: string, target: OverrideTarget, targetId: string) =>
    (await apiClient().get<TargetOverride[]>(overrides(serverId, target, targetId))).data,
  setOverride: async (
    serverId: string,
    target: OverrideTarget,
    targetId: string,
    roleId: string,
    body: SetOverrideRequest,
  ) => (await apiClient().put<TargetOverride>(`${overrides(serverId, target, targetId)}/${id(roleId)}`, body)).data,
  removeOverride: async (serverId: string, target: OverrideTarget, targetId: string, roleId: string) => {
    await apiClient().delete(`${overrides(serverId, target, targetId)}/${id(roleId)}`);
  },
  mine: async (serverId: string) =>
    (await apiClient().get<MyPermissions>(`/servers/${id(serverId)}/permissions/me`)).data,
};
