import { useCallback, useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { channelApi } from '../api/channelApi';
import { toastError } from '../common/errors';
import type { MenuPosition } from '../common/ContextMenu';
import { cardHeight, isVoiceLike } from '../model/cardMetrics';
import { placeGroup, type GroupPlacement, type Placement } from '../model/gridPlacement';
import { groupChannels } from '../model/grouping';
import { categorySwap } from '../model/layoutEdit';
import { communityPeers, useFirstBoardPosts } from '../peers';
import { useServerStore } from '../store/ServerStore';
import { useServerPermission } from '../roles/usePermissions';
import type { Channel } from '../types';
import { CardMenu } from './CardMenu';
import { ChannelGroupView } from './ChannelGroupView';
import { DashboardHeader } from './DashboardHeader';
import { EditBanner } from './EditBanner';
import { ExpandedChannel } from './ExpandedChannel';
import { useLayoutEditing } from './layoutEditing';
import { useCardDrag } from './useCardDrag';
import { useDashboardPrefetch } from './usePrefetch';
import './dashboard.css';

async function moveCategory(
  serverId: string,
  shown: Parameters<typeof categorySwap>[0],
  id: string,
  dir: 'up' | 'down',
) {
  const swap = categorySwap(shown, id, dir);
  if (!swap) return;
  try {
    await channelApi.reorderCategories(serverId, { categories: swap });
    useServerStore.getState().reorderCategoriesLocal(swap);
    useServerStore.getState().setChannelsFor(serverId, await channelApi.list(serverId));
  } catch (error) {
    toastError(error);
  }
}

/**
 * The active server's channels as cards on a nine-column grid, grouped by category. Another server
 * starts afresh (search, collapsed groups, menus); layout editing of the one left behind is cancelled.
 */
export function ServerDashboard() {
  const serverId = useServerStore((s) => s.activeServerId);
  useEffect(() => () => useLayoutEditing.getState().abandon(), [serverId]);
  return <Dashboard key={serverId ?? ''} serverId={serverId} />;
}

function Dashboard({ serverId }: { serverId: string | null }) {
  const { t } = useTranslation();
  const server = useServerStore((s) => s.servers.find((x) => x.id === s.activeServerId));
  const channels = useServerStore((s) => s.channels);
  const categories = useServerStore((s) => s.categories);
  const loading = useServerStore((s) => s.channelsLoading);
  const activeChannelId = useServerStore((s) => s.activeChannelId);
  const expanded = useServerStore((s) => s.expandedChatMode);
  const editing = useLayoutEditing((s) => s.editing);
  const [search, setSearch] = useState('');
  const [collapsed, setCollapsed] = useState<Set<string>>(new Set());
  const [menu, setMenu] = useState<{ channel: Channel; at: MenuPosition } | null>(null);
  const manageChannels = useServerPermission('manage_channels');

  useDashboardPrefetch(channels);
  const firstBoardPosts = useFirstBoardPosts();

  const groups = useMemo(() => groupChannels(channels, categories, search), [channels, categories, search]);
  const placements = useMemo(() => {
    const byGroup: GroupPlacement[] = groups.map((g) =>
      placeGroup(
        g.channels.map((c) => ({
          id: c.id,
          width: c.colSpan ?? 3,
          height: cardHeight(c, firstBoardPosts[c.id]),
          gridRow: c.gridRow,
          gridCol: c.gridCol,
        })),
      ),
    );
    const all = new Map<string, Placement>();
    for (const p of byGroup) for (const [id, cell] of p.cells) all.set(id, cell);
    return { byGroup, all };
  }, [groups, firstBoardPosts]);
  const drag = useCardDrag(placements.all);

  const onSelect = useCallback((channel: Channel) => {
    const s = useServerStore.getState();
    s.setActiveChannel(s.activeChannelId === channel.id ? null : channel.id);
  }, []);
  const onExpand = useCallback((channel: Channel) => {
    const s = useServerStore.getState();
    s.setActiveChannel(channel.id);
    s.setExpandedChatMode(true);
  }, []);
  const onMenu = useCallback(
    (channel: Channel, x: number, y: number) => {
      if (manageChannels) setMenu({ channel, at: { x, y } });
    },
    [manageChannels],
  );

  const activeChannel = channels.find((c) => c.id === activeChannelId);
  const { ChannelView: FullChannelView, BoardView } = communityPeers();
  if (activeChannel && expanded && activeChannel.type === 'BOARD' && BoardView) {
    return <BoardView channel={activeChannel} />;
  }
  if (activeChannel && expanded && FullChannelView && !isVoiceLike(activeChannel)) {
    return <FullChannelView channel={activeChannel} />;
  }
  const { VoiceRoom } = communityPeers();
  if (activeChannel && VoiceRoom && isVoiceLike(activeChannel)) return <VoiceRoom channel={activeChannel} />;
  if (activeChannel && (expanded || isVoiceLike(activeChannel))) return <ExpandedChannel channel={activeChannel} />;

  const shownCategories = groups.map((g) => g.category);
  return (
    <div className="cm-dashboard" data-testid="server-dashboard">
      <DashboardHeader server={server} search={search} onSearch={setSearch} />
      {editing && <EditBanner />}
      <div className="cm-dash-body">
        {loading && channels.length === 0 && <p className="cm-muted cm-center">{t('communities.loading')}</p>}
        {!loading && groups.length === 0 && <p className="cm-muted cm-center">{t('server.noChannels')}</p>}
        {groups.map((group, i) => {
          const key = group.category?.id ?? '';
          return (
            <ChannelGroupView
              key={key || 'general'}
              group={group}
              placement={placements.byGroup[i]!}
              collapsed={collapsed.has(key)}
              onToggle={() =>
                setCollapsed((prev) => {
                  const next = new Set(prev);
                  if (!next.delete(key)) next.add(key);
                  return next;
                })
              }
              activeChannelId={activeChannelId}
              editing={editing}
              draggingId={drag.draggingId}
              over={drag.over}
              resizePreview={drag.resizePreview}
              canMoveUp={i > 0}
              canMoveDown={i < groups.length - 1}
              onMove={(dir) =>
                serverId && group.category && void moveCategory(serverId, shownCategories, group.category.id, dir)
              }
              onSelect={onSelect}
              onExpand={onExpand}
              onMenu={onMenu}
              onDragStart={drag.startDrag}
              onResizeStart={drag.startResize}
            />
          );
        })}
      </div>
      {menu && <CardMenu channel={menu.channel} at={menu.at} onClose={() => setMenu(null)} />}
    </div>
  );
}
