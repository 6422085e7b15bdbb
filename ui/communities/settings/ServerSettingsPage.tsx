import { SERVER_DESCRIPTION_MAX, SERVER_NAME_MAX, type Server } from '@kavrim/contract';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../core/toast';
import { serverApi } from '../api/serverApi';
import { copyText } from '../common/clipboard';
import { CmIcon } from '../common/icons';
import { MemberManager } from '../roles/MemberManager';
import { hasServerPermission } from '../roles/permissionRule';
import { RoleEditor } from '../roles/RoleEditor';
import { loadRoles } from '../roles/roleSync';
import { usePermissionView } from '../roles/usePermissions';
import { serverLoader } from '../store/serverLoader';
import { useServerStore } from '../store/ServerStore';
import { settingsSections, type SettingsSectionId } from './sections';
import '../roles/roles.css';

function Overview({ server, canEdit }: { server: Server; canEdit: boolean }) {
  const { t, i18n } = useTranslation();
  const [name, setName] = useState(server.name);
  const [description, setDescription] = useState(server.description ?? '');
  const [opened, setOpened] = useState({ name: server.name, description: server.description ?? '' });
  const dirty = name !== opened.name || description !== opened.description;
  const save = async () => {
    if (!name.trim()) return;
    try {
      const trimmed = description.trim();
      const updated = await serverApi.update(server.id, {
        name: name.trim(),
        ...(trimmed ? { description: trimmed } : {}),
      });
      useServerStore.getState().updateServer(server.id, updated);
      setOpened({ name: updated.name, description: updated.description ?? '' });
      setName(updated.name);
      setDescription(updated.description ?? '');
      toast.success(t('common.success'));
    } catch {
      toast.error(t('common.error'));
    }
  };
  const created = server.createdAt ? new Date(server.createdAt) : null;
  return (
    <>
      <section className="cm-section">
        <label className="cm-field">
          <span>{t('server.serverName')}</span>
          <input
            value={name}
            maxLength={SERVER_NAME_MAX}
            disabled={!canEdit}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        <label className="cm-field">
          <span>{t('server.description')}</span>
          <textarea
            value={description}
            maxLength={SERVER_DESCRIPTION_MAX}
            rows={3}
            disabled={!canEdit}
            placeholder={t('server.descriptionPlaceholder')}
            onChange={(e) => setDescription(e.target.value)}
          />
          <small className="cm-muted">{`${description.length}/${SERVER_DESCRIPTION_MAX}`}</small>
        </label>
      </section>
      <section className="cm-section">
        <h2>{t('serverSettings.serverInfo')}</h2>
        <dl className="rl-facts">
          <dt>{t('serverSettings.serverId')}</dt>
          <dd>
            <code>{server.id}</code>
          </dd>
          <dt>{t('server.memberCount', { count: server.memberCount })}</dt>
          <dd />
          {created && !Number.isNaN(created.getTime()) && (
            <>
              <dt>{t('serverSettings.createdAt')}</dt>
              <dd>{created.toLocaleDateString(i18n.language, { year: 'numeric', month: 'long', day: 'numeric' })}</dd>
            </>
          )}
        </dl>
      </section>
      {dirty && canEdit && (
        <div className="cm-unsaved" role="status">
          <span>{t('profile.unsavedChanges')}</span>
          <button
            className="cm-button"
            onClick={() => {
              setName(opened.name);
              setDescription(opened.description);
            }}
          >
            {t('common.cancel')}
          </button>
          <button className="cm-button primary" onClick={() => void save()}>
            {t('common.save')}
          </button>
        </div>
      )}
    </>
  );
}

function Invites({ server }: { server: Server }) {
  const { t } = useTranslation();
  if (!server.inviteCode) return <p className="cm-muted">{t('serverSettings.noInviteCode')}</p>;
  const code = server.inviteCode;
  return (
    <div className="cm-row">
      <code className="rl-code">{code}</code>
      <button
        className="cm-button"
        onClick={() => void copyText(code).then((ok) => (ok ? toast.success(t('common.copied')) : undefined))}
      >
        {t('common.copy')}
      </button>
    </div>
  );
}

function DeleteServer({ server, onClose }: { server: Server; onClose(): void }) {
  const { t } = useTranslation();
  const [typed, setTyped] = useState('');
  const remove = async () => {
    try {
      await serverApi.remove(server.id);
      serverLoader.forget(server.id);
      useServerStore.getState().removeServer(server.id);
      toast.success(t('common.success'));
      onClose();
    } catch {
      toast.error(t('common.error'));
    }
  };
  return (
    <div className="rl-danger">
      <strong>{t('server.deleteServer')}</strong>
      <p>{t('server.deleteConfirm')}</p>
      <label className="cm-field">
        <span>{t('serverSettings.typeServerName', { name: server.name })}</span>
        <input value={typed} placeholder={server.name} onChange={(e) => setTyped(e.target.value)} />
      </label>
      <button className="cm-button danger" disabled={typed !== server.name} onClick={() => void remove()}>
        {t('server.deleteServer')}
      </button>
    </div>
  );
}

/** Full-window server settings with a section list on the left; Escape closes it. */
export function ServerSettingsPage({
  serverId,
  section: initial = 'overview',
  onClose,
}: {
  serverId: string;
  section?: SettingsSectionId;
  onClose(): void;
}) {
  const { t } = useTranslation();
  const server = useServerStore((s) => s.servers.find((x) => x.id === serverId));
  const view = usePermissionView(serverId);
  const sections = settingsSections(view);
  const [section, setSection] = useState<SettingsSectionId>(initial);

  useEffect(() => {
    void loadRoles(serverId);
  }, [serverId]);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  // A server left, deleted or lost closes its settings.
  useEffect(() => {
    if (!server) onClose();
  }, [server, onClose]);
  if (!server) return null;

  // A section whose permission was taken away meanwhile falls back to the overview.
  const current = sections.some((s) => s.id === section) ? section : 'overview';
  const groups: [string | null, typeof sections][] = [
    [server.name, sections.filter((s) => s.group === 'server')],
    [t('serverSettings.peopleCategory'), sections.filter((s) => s.group === 'people')],
    [null, sections.filter((s) => s.group === 'danger')],
  ];
  return (
    <div className="cm-page rl-settings" role="dialog" aria-modal="true" data-testid="server-settings">
      <nav className="rl-settings-nav">
        {groups.map(([title, list], i) =>
          list.length === 0 ? null : (
            <div key={i}>
              {title && <h4>{title}</h4>}
              {list.map((s) => (
                <button
                  key={s.id}
                  className={`rl-nav-item${s.id === current ? ' active' : ''}${s.group === 'danger' ? ' danger' : ''}`}
                  onClick={() => setSection(s.id)}
                  data-testid={`settings-section-${s.id}`}
                >
                  {t(s.labelKey)}
                </button>
              ))}
            </div>
          ),
        )}
      </nav>
      <main className="rl-settings-body">
        <header className="cm-page-head">
          <h1>{t(sections.find((s) => s.id === current)?.labelKey ?? 'serverSettings.title')}</h1>
          <button className="cm-icon-button" aria-label={t('communities.closeSettings')} onClick={onClose}>
            <CmIcon name="close" />
          </button>
        </header>
        {current === 'overview' && <Overview server={server} canEdit={hasServerPermission(view, 'manage_server')} />}
        {current === 'members' && <MemberManager serverId={serverId} />}
        {current === 'roles' && <RoleEditor serverId={serverId} />}
        {current === 'invites' && <Invites server={server} />}
        {current === 'bans' && <p className="cm-muted">{t('common.comingSoon')}</p>}
        {current === 'delete' && <DeleteServer server={server} onClose={onClose} />}
      </main>
    </div>
  );
}
