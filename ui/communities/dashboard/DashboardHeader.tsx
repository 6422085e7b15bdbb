import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../common/media';
import { memberName } from '../model/memberGroups';
import { usePermissionView } from '../roles/usePermissions';
import { hasServerPermission } from '../roles/permissionRule';
import { useServerStore } from '../store/ServerStore';
import type { Server } from '../types';
import { OwnerMenu } from './OwnerMenu';
import { CmIcon } from '../common/icons';

const SHOWN_AVATARS = 5;
/** Holders of any of these get the header's management menu. */
const MANAGING = ['manage_channels', 'manage_server', 'manage_roles'] as const;

export function DashboardHeader({
  server,
  search,
  onSearch,
}: {
  server: Server | undefined;
  search: string;
  onSearch(text: string): void;
}) {
  const { t } = useTranslation();
  const topic = useServerStore((s) => s.channels.find((c) => c.id === s.activeChannelId)?.topic);
  const members = useServerStore((s) => s.members);
  const online = members.filter((m) => m.user && m.user.status !== 'OFFLINE');
  const view = usePermissionView(server?.id ?? null);
  const manages = MANAGING.some((key) => hasServerPermission(view, key));
  return (
    <header className="cm-dash-head" data-testid="dashboard-header">
      <h1 className="cm-dash-title">
        {server?.name || t('communities.serverFallbackName')}
        {topic && <span className="cm-dash-topic">{` | ${topic}`}</span>}
      </h1>
      {server && manages && <OwnerMenu serverId={server.id} />}
      <div className="cm-search">
        <input
          value={search}
          placeholder={t('common.search')}
          aria-label={t('common.search')}
          onChange={(e) => onSearch(e.target.value)}
          data-testid="dashboard-search"
        />
        {search && (
          <button className="cm-icon-button" aria-label={t('communities.clearSearch')} onClick={() => onSearch('')}>
            <CmIcon name="close" size={14} />
          </button>
        )}
      </div>
      <div className="cm-avatars">
        {online.slice(0, SHOWN_AVATARS).map((m) => {
          const url = resolveMediaUrl(m.user.avatarUrl);
          return url ? (
            <img key={m.userId} src={url} alt={memberName(m)} title={memberName(m)} />
          ) : (
            <span key={m.userId} title={memberName(m)}>
              {memberName(m).slice(0, 1).toUpperCase()}
            </span>
          );
        })}
        {online.length > SHOWN_AVATARS && (
          <span className="cm-more">{t('communities.moreMembers', { count: online.length - SHOWN_AVATARS })}</span>
        )}
      </div>
      <button
        className="cm-icon-button"
        aria-label={t('memberList.toggle')}
        title={t('memberList.toggle')}
        onClick={() => useServerStore.getState().toggleMemberList()}
        data-testid="member-list-toggle"
      >
        <CmIcon name="users" />
      </button>
    </header>
  );
}
