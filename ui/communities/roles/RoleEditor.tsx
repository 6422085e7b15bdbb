import { ROLE_NAME_MAX, type Role } from '@kavrim/contract';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dialogs } from '../../core/dialog';
import { t as translate } from '../../core/i18n';
import { toast } from '../../core/toast';
import { ColorPalette } from './ColorPalette';
import { canManageRole, hasServerPermission } from './permissionRule';
import { ROLE_COLORS, ROLE_PERMISSION_GROUPS, searchPermissions } from './permissionGroups';
import { changedFields, draftOf, isDirty, type RoleDraft } from './roleDraft';
import { rolesApi } from './rolesApi';
import { byPosition, useRoleStore } from './RoleStore';
import { usePermissionView } from './usePermissions';

const NO_ROLES: Role[] = [];
const failed = () => toast.error(translate('common.error'));

function CreateRole({ serverId, onCreated }: { serverId: string; onCreated(role: Role): void }) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [color, setColor] = useState<string>(ROLE_COLORS[0]);
  const [busy, setBusy] = useState(false);
  const create = async () => {
    setBusy(true);
    try {
      const role = await rolesApi.create(serverId, { name: name.trim(), color });
      setName('');
      onCreated(role);
      toast.success(t('serverSettings.roleCreated'));
    } catch {
      failed();
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="rl-create">
      <label className="cm-field">
        <span>{t('serverSettings.roleName')}</span>
        <input
          value={name}
          maxLength={ROLE_NAME_MAX}
          placeholder={t('serverSettings.roleNamePlaceholder')}
          onChange={(e) => setName(e.target.value)}
          data-testid="new-role-name"
        />
      </label>
      <span className="rl-label">{t('serverSettings.roleColor')}</span>
      <ColorPalette value={color} onChange={setColor} />
      <button
        className="cm-button primary"
        disabled={busy || !name.trim()}
        onClick={() => void create()}
        data-testid="create-role"
      >
        {t('serverSettings.createRole')}
      </button>
    </div>
  );
}

function PermissionSwitches({
  draft,
  disabled,
  onToggle,
}: {
  draft: RoleDraft;
  disabled: boolean;
  onToggle(key: string, on: boolean): void;
}) {
  const { t } = useTranslation();
  const [search, setSearch] = useState('');
  const groups = searchPermissions(ROLE_PERMISSION_GROUPS, search, (key) => t(key));
  return (
    <div className="rl-permissions">
      <input
        className="cm-input"
        value={search}
        placeholder={t('serverSettings.searchPermissions')}
        onChange={(e) => setSearch(e.target.value)}
        data-testid="permission-search"
      />
      {groups.map((group) => (
        <section key={group.titleKey}>
          <h3>{t(group.titleKey)}</h3>
          {group.entries.map((entry) => (
            <label key={entry.key} className="rl-switch" data-testid={`permission-${entry.key}`}>
              <span className="rl-switch-text">
                <strong>{t(entry.labelKey)}</strong>
                <small>{t(entry.descriptionKey)}</small>
              </span>
              <input
                type="checkbox"
                role="switch"
                disabled={disabled}
                checked={draft.permissions[entry.key] === true}
                onChange={(e) => onToggle(entry.key, e.target.checked)}
              />
            </label>
          ))}
        </section>
      ))}
    </div>
  );
}

/** Server settings' role section: list, create, edit one role's name, colour and switches, delete. */
export function RoleEditor({ serverId }: { serverId: string }) {
  const { t } = useTranslation();
  const roles = useRoleStore((s) => s.roles[serverId]) ?? NO_ROLES;
  const view = usePermissionView(serverId);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [tab, setTab] = useState<'display' | 'permissions'>('display');
  const [edits, setEdits] = useState<{ base: Role; draft: RoleDraft } | null>(null);
  const [busy, setBusy] = useState(false);
  const [loaded, setLoaded] = useState(false);

  useEffect(() => {
    let live = true;
    rolesApi
      .list(serverId)
      .then((list) => {
        if (!live) return;
        useRoleStore.getState().setRoles(serverId, list);
        setSelectedId(list[0]?.id ?? null);
      })
      .catch(failed)
      .finally(() => live && setLoaded(true));
    return () => {
      live = false;
    };
  }, [serverId]);

  const selected = roles.find((r) => r.id === selectedId) ?? null;
  // Edits belong to the stored role they started from: a role changed elsewhere (or just saved)
  // starts again from what is stored.
  const draft = selected && edits?.base === selected ? edits.draft : selected ? draftOf(selected) : null;
  const setDraft = (next: RoleDraft | null) => setEdits(selected && next ? { base: selected, draft: next } : null);
  const dirty = !!selected && !!draft && isDirty(selected, draft);
  const editable = !!selected && canManageRole(view, selected);

  const select = (role: Role | null) => {
    setSelectedId(role?.id ?? null);
    setTab('display');
  };
  const save = async () => {
    if (!selected || !draft) return;
    setBusy(true);
    try {
      const updated = await rolesApi.update(serverId, selected.id, changedFields(selected, draft));
      useRoleStore.getState().upsertRole(serverId, updated);
      toast.success(t('common.success'));
    } catch {
      failed();
    } finally {
      setBusy(false);
    }
  };
  const remove = async () => {
    if (!selected) return;
    if (!(await dialogs.confirm(t('serverSettings.deleteRole'), t('serverSettings.deleteRoleHint')))) return;
    try {
      await rolesApi.remove(serverId, selected.id);
      useRoleStore.getState().removeRole(serverId, selected.id);
      select(useRoleStore.getState().roles[serverId]?.[0] ?? null);
      toast.success(t('common.success'));
    } catch {
      failed();
    }
  };
  const move = async (role: Role, by: -1 | 1) => {
    const order = byPosition(roles).filter((r) => !r.isDefault);
    const at = order.findIndex((r) => r.id === role.id);
    const other = order[at + by];
    if (!other) return;
    [order[at], order[at + by]] = [other, role];
    try {
      await rolesApi.reorder(
        serverId,
        order.map((r) => r.id),
      );
      const top = order.length;
      useRoleStore.getState().applyPositions(
        serverId,
        order.map((r, i) => ({ id: r.id, position: top - i })),
      );
    } catch {
      failed();
    }
  };

  const movable = roles.filter((r) => !r.isDefault);
  return (
    <div className="rl-editor" data-testid="role-editor">
      <aside className="rl-list">
        <h3>{`${t('serverSettings.roles')} — ${roles.length}`}</h3>
        {loaded && roles.length === 0 && <p className="cm-muted">{t('serverSettings.noRoles')}</p>}
        <ul>
          {roles.map((role) => (
            <li key={role.id} className={role.id === selectedId ? 'active' : ''}>
              <button className="rl-role" onClick={() => select(role)} data-testid={`role-${role.name}`}>
                <i className="rl-dot" style={{ background: role.color }} />
                <span>{role.name}</span>
              </button>
              {!role.isDefault && canManageRole(view, role) && (
                <span className="rl-move">
                  <button
                    className="cm-icon-button"
                    aria-label={t('communities.moveUp')}
                    disabled={movable[0]?.id === role.id}
                    onClick={() => void move(role, -1)}
                  >
                    ▲
                  </button>
                  <button
                    className="cm-icon-button"
                    aria-label={t('communities.moveDown')}
                    disabled={movable[movable.length - 1]?.id === role.id}
                    onClick={() => void move(role, 1)}
                  >
                    ▼
                  </button>
                </span>
              )}
            </li>
          ))}
        </ul>
        {hasServerPermission(view, 'manage_roles') && (
          <CreateRole
            serverId={serverId}
            onCreated={(role) => {
              useRoleStore.getState().upsertRole(serverId, role);
              select(role);
            }}
          />
        )}
      </aside>
      {selected && draft && (
        <section className="rl-detail" data-testid="role-detail">
          <header className="rl-detail-head">
            <i className="rl-dot" style={{ background: draft.color }} />
            <h3>{selected.name}</h3>
            {selected.isDefault && <span className="cm-badge">{t('serverSettings.defaultRole')}</span>}
          </header>
          <div className="cm-tabs">
            <button className={`cm-tab${tab === 'display' ? ' active' : ''}`} onClick={() => setTab('display')}>
              {t('serverSettings.displayTab')}
            </button>
            <button
              className={`cm-tab${tab === 'permissions' ? ' active' : ''}`}
              onClick={() => setTab('permissions')}
              data-testid="role-permissions-tab"
            >
              {t('serverSettings.permissionsTab')}
            </button>
          </div>
          {tab === 'display' ? (
            <div className="rl-display">
              <label className="cm-field">
                <span>{t('serverSettings.roleName')}</span>
                <input
                  value={draft.name}
                  maxLength={ROLE_NAME_MAX}
                  disabled={selected.isDefault || !editable}
                  onChange={(e) => setDraft({ ...draft, name: e.target.value })}
                  data-testid="role-name"
                />
              </label>
              <span className="rl-label">{t('serverSettings.roleColor')}</span>
              <ColorPalette value={draft.color} onChange={(color) => editable && setDraft({ ...draft, color })} />
              {!selected.isDefault && editable && (
                <div className="rl-danger">
                  <strong>{t('serverSettings.deleteRole')}</strong>
                  <p>{t('serverSettings.deleteRoleHint')}</p>
                  <button className="cm-button danger" onClick={() => void remove()} data-testid="delete-role">
                    {t('common.delete')}
                  </button>
                </div>
              )}
            </div>
          ) : (
            <PermissionSwitches
              draft={draft}
              disabled={!editable}
              onToggle={(key, on) => setDraft({ ...draft, permissions: { ...draft.permissions, [key]: on } })}
            />
          )}
          {dirty && (
            <div className="cm-unsaved" role="status" data-testid="role-unsaved">
              <span>{t('profile.unsavedChanges')}</span>
              <button className="cm-button" onClick={() => setDraft(draftOf(selected))}>
                {t('serverSettings.discardChanges')}
              </button>
              <button
                className="cm-button primary"
                disabled={busy || !draft.name.trim()}
                onClick={() => void save()}
                data-testid="role-save"
              >
                {t('common.save')}
              </button>
            </div>
          )}
        </section>
      )}
    </div>
  );
}
