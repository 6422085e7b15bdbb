// Which sections of server settings a member is offered, in their order, by the permission rule.
import { hasServerPermission, type PermissionView } from '../roles/permissionRule';

export type SettingsSectionId = 'overview' | 'members' | 'roles' | 'invites' | 'bans' | 'delete';

export interface SettingsSection {
  id: SettingsSectionId;
  labelKey: string;
  /** The group title the section is listed under: the server's name (null), people, or none. */
  group: 'server' | 'people' | 'danger';
}

const ALL: (SettingsSection & { shown(view: PermissionView): boolean })[] = [
  { id: 'overview', labelKey: 'serverSettings.overview', group: 'server', shown: () => true },
  { id: 'members', labelKey: 'serverSettings.members', group: 'people', shown: () => true },
  {
    id: 'roles',
    labelKey: 'serverSettings.roles',
    group: 'people',
    shown: (v) => hasServerPermission(v, 'manage_roles'),
  },
  { id: 'invites', labelKey: 'serverSettings.invites', group: 'people', shown: () => true },
  {
    id: 'bans',
    labelKey: 'serverSettings.bans',
    group: 'people',
    shown: (v) => hasServerPermission(v, 'ban_members'),
  },
  {
    id: 'delete',
    labelKey: 'server.deleteServer',
    group: 'danger',
    shown: (v) => !!v.server && v.server.ownerId === v.userId,
  },
];

export function settingsSections(view: PermissionView): SettingsSection[] {
  return ALL.filter((s) => s.shown(view)).map(({ id, labelKey, group }) => ({ id, labelKey, group }));
}
