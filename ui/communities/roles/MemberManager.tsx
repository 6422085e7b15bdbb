import type { Role } from '@kavrim/contract';
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dialogs } from '../../core/dialog';
import { toast } from '../../core/toast';
import { serverApi } from '../api/serverApi';
import { resolveMediaUrl } from '../common/media';
import { memberName } from '../model/memberGroups';
import { useServerStore } from '../store/ServerStore';
import type { ServerMember } from '../types';
import { memberNameColor } from './nameColor';
import { canActOnMember, canManageRole } from './permissionRule';
import { rolesApi } from './rolesApi';
import { useRoleStore } from './RoleStore';
import { usePermissionView } from './usePermissions';

const SHOWN_CHIPS = 3;

/** Members whose shown name (nickname, display name, user name) contains the text, letter case ignored. */
export function filterMembers(members: readonly ServerMember[], search: string): ServerMember[] {
  const needle = search.trim().toLocaleLowerCase();
  if (!needle) return [...members];
  return members.filter((m) =>
    [m.nickname, m.user?.displayName, m.user?.username].some((n) => n?.toLocaleLowerCase().includes(needle)),
  );
}

/** Server settings' member section: search, role chips, role assignment, kick and ban. */
export function MemberManager({ serverId }: { serverId: string }) {
  const { t } = useTranslation();
  const view = usePermissionView(serverId);
  const ownerId = view.server?.ownerId;
  const [members, setMembers] = useState<ServerMember[]>([]);
  const [search, setSearch] = useState('');
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const roles = useRoleStore((s) => s.roles[serverId]);

  const reload = useCallback(async () => {
    try {
      const [list, roleList] = await Promise.all([serverApi.members(serverId), rolesApi.list(serverId)]);
      setMembers(list);
      useRoleStore.getState().setRoles(serverId, roleList);
      useServerStore.getState().setMembersFor(serverId, list);
    } catch {
      toast.error(t('common.error'));
    }
  }, [serverId, t]);
  useEffect(() => {
    queueMicrotask(() => void reload());
  }, [reload]);

  const assignable: Role[] = (roles ?? []).filter((r) => !r.isDefault);
  const toggleRole = async (member: ServerMember, role: Role) => {
    const holds = member.roles.some((r) => r.id === role.id);
    try {
      if (holds) await rolesApi.take(serverId, member.id, role.id);
      else await rolesApi.give(serverId, member.id, role.id);
      await reload();
      toast.success(t(holds ? 'serverSettings.roleRemoved' : 'serverSettings.roleAssigned'));
    } catch {
      toast.error(t('common.error'));
    }
  };
  const moderate = async (member: ServerMember, action: 'kick' | 'ban') => {
    const label = t(action === 'kick' ? 'contextMenu.kickMember' : 'contextMenu.banMember');
    if (!(await dialogs.confirm(label, memberName(member)))) return;
    try {
      if (action === 'kick') await serverApi.kick(serverId, member.userId);
      else await serverApi.ban(serverId, member.userId);
      await reload();
      toast.success(t(action === 'kick' ? 'serverSettings.memberKicked' : 'serverSettings.memberBanned'));
    } catch {
      toast.error(t('common.error'));
    }
  };

  const shown = filterMembers(members, search);
  return (
    <div className="rl-members" data-testid="member-manager">
      <div className="cm-row">
        <input
          className="cm-input"
          value={search}
          placeholder={t('serverSettings.searchMembers')}
          onChange={(e) => setSearch(e.target.value)}
        />
        <span className="cm-muted">{t('server.memberCount', { count: members.length })}</span>
      </div>
      <ul>
        {shown.map((member) => {
          const name = memberName(member);
          const avatar = resolveMediaUrl(member.user?.avatarUrl);
          const given = [...member.roles].sort((a, b) => b.position - a.position);
          const assign = assignable.filter((r) => canManageRole(view, r));
          const canAssign = assign.length > 0 && canActOnMember(view, 'manage_roles', member);
          const canKick = canActOnMember(view, 'kick_members', member);
          const canBan = canActOnMember(view, 'ban_members', member);
          return (
            <li key={member.id} className="rl-member" data-testid={`manage-member-${member.user?.username}`}>
              <span className={`cm-member-avatar status-${(member.user?.status ?? 'OFFLINE').toLowerCase()}`}>
                {avatar ? <img src={avatar} alt="" /> : name.slice(0, 1).toUpperCase()}
              </span>
              <span className="rl-member-text">
                <span className="rl-member-name" style={{ color: memberNameColor(member.roles) }}>
                  {name}
                  {member.userId === ownerId && <span className="rl-crown">👑</span>}
                </span>
                <span className="cm-muted">{`@${member.user?.username ?? ''}`}</span>
              </span>
              <span className="rl-chips">
                {given.slice(0, SHOWN_CHIPS).map((r) => (
                  <span key={r.id} className="rl-chip">
                    <i className="rl-dot" style={{ background: r.color }} />
                    {r.name}
                  </span>
                ))}
                {given.length > SHOWN_CHIPS && <span className="rl-chip">{`+${given.length - SHOWN_CHIPS}`}</span>}
              </span>
              <span className="rl-member-actions">
                {canAssign && (
                  <span className="rl-menu-anchor">
                    <button
                      className="cm-button small"
                      onClick={() => setMenuFor(menuFor === member.id ? null : member.id)}
                      data-testid="member-roles-menu"
                    >
                      {t('serverSettings.manageRoles')}
                    </button>
                    {menuFor === member.id && (
                      <ul className="cm-menu rl-role-menu" role="menu">
                        {assign.map((role) => (
                          <li key={role.id}>
                            <button
                              className="cm-menu-item"
                              role="menuitemcheckbox"
                              aria-checked={member.roles.some((r) => r.id === role.id)}
                              onClick={() => {
                                setMenuFor(null);
                                void toggleRole(member, role);
                              }}
                            >
                              <i className="rl-dot" style={{ background: role.color }} />
                              {role.name}
                              {member.roles.some((r) => r.id === role.id) && <span className="rl-tick">✓</span>}
                            </button>
                          </li>
                        ))}
                      </ul>
                    )}
                  </span>
                )}
                {canKick && (
                  <button className="cm-button small" onClick={() => void moderate(member, 'kick')}>
                    {t('serverSettings.kick')}
                  </button>
                )}
                {canBan && (
                  <button className="cm-button small danger" onClick={() => void moderate(member, 'ban')}>
                    {t('serverSettings.ban')}
                  </button>
                )}
              </span>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
