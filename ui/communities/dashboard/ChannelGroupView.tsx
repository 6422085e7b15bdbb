import { useTranslation } from 'react-i18next';
import { CmIcon } from '../common/icons';
import { CategoryPermissionsButton } from '../roles/CategoryPermissions';
import { freeCells, GRID_COLUMNS, type GroupPlacement } from '../model/gridPlacement';
import { categoryIcon, type ChannelGroup } from '../model/grouping';
import type { DropTarget } from '../model/layoutEdit';
import { useCardMessages } from './cardMessages';
import { ChannelCard, type CardProps } from './ChannelCard';
import { CATEGORY_ICON } from './channelIcons';

type CardHandlers = Pick<CardProps, 'onSelect' | 'onExpand' | 'onMenu' | 'onDragStart' | 'onResizeStart'>;

export interface GroupViewProps extends CardHandlers {
  group: ChannelGroup;
  placement: GroupPlacement;
  collapsed: boolean;
  onToggle(): void;
  activeChannelId: string | null;
  editing: boolean;
  draggingId: string | null;
  over: DropTarget;
  resizePreview: { channelId: string; rows: number; cols: number } | null;
  canMoveUp: boolean;
  canMoveDown: boolean;
  onMove(direction: 'up' | 'down'): void;
}

/** The local time of the newest loaded message among the group's channels. */
function useNewestTime(channelIds: string[]): string | null {
  return useCardMessages((s) => {
    let newest: string | null = null;
    for (const id of channelIds) {
      for (const m of s.pages[id]?.messages ?? []) {
        const at = typeof m.createdAt === 'string' ? m.createdAt : null;
        if (at && (!newest || at > newest)) newest = at;
      }
    }
    return newest;
  });
}

export function ChannelGroupView(props: GroupViewProps) {
  const { t, i18n } = useTranslation();
  const { group, placement, editing } = props;
  const category = group.category;
  const name = category?.name ?? t('server.general');
  const newest = useNewestTime(group.channels.map((c) => c.id));
  const time = newest
    ? new Date(newest).toLocaleTimeString(i18n.language, { hour: '2-digit', minute: '2-digit' })
    : null;
  const rows = Math.max(1, placement.lastRow + (editing ? 1 : 0));

  return (
    <section className="cm-group" data-testid={`group-${category?.name ?? 'general'}`}>
      <header className="cm-group-head">
        <button
          className="cm-group-toggle"
          onClick={props.onToggle}
          aria-expanded={!props.collapsed}
          title={t(props.collapsed ? 'communities.expandGroup' : 'communities.collapse')}
        >
          <span className="cm-group-icon">
            <CmIcon name={CATEGORY_ICON[categoryIcon(category?.name ?? '')]} size={15} />
          </span>
          <span className="cm-group-name">{name}</span>
          {category?.color && <span className="cm-dot" style={{ background: category.color }} />}
        </button>
        {editing && category && (
          <span className="cm-group-move">
            {props.canMoveUp && (
              <button
                className="cm-icon-button"
                aria-label={t('communities.moveUp')}
                onClick={() => props.onMove('up')}
              >
                <CmIcon name="up" size={15} />
              </button>
            )}
            {props.canMoveDown && (
              <button
                className="cm-icon-button"
                aria-label={t('communities.moveDown')}
                onClick={() => props.onMove('down')}
              >
                <CmIcon name="down" size={15} />
              </button>
            )}
          </span>
        )}
        {category && !editing && <CategoryPermissionsButton categoryId={category.id} />}
        {time && <time className="cm-muted">{time}</time>}
      </header>
      {!props.collapsed && (
        <div
          className="cm-grid"
          style={{ gridTemplateColumns: `repeat(${GRID_COLUMNS}, 1fr)`, gridTemplateRows: `repeat(${rows}, 80px)` }}
        >
          {editing &&
            freeCells(placement).map(({ row, col }) => {
              const over = props.over.kind === 'cell' && props.over.row === row && props.over.col === col;
              return (
                <div
                  key={`${row}:${col}`}
                  className={`cm-drop-cell${over ? ' over' : ''}`}
                  style={{ gridRow: row, gridColumn: col }}
                  data-drop-cell=""
                  data-row={row}
                  data-col={col}
                  data-category={category?.id ?? ''}
                />
              );
            })}
          {group.channels.map((channel) => {
            const cell = placement.cells.get(channel.id);
            if (!cell) return null;
            const preview = props.resizePreview?.channelId === channel.id ? props.resizePreview : null;
            return (
              <ChannelCard
                key={channel.id}
                channel={channel}
                placement={cell}
                active={props.activeChannelId === channel.id}
                editing={editing}
                dragging={props.draggingId === channel.id}
                preview={preview}
                onSelect={props.onSelect}
                onExpand={props.onExpand}
                onMenu={props.onMenu}
                onDragStart={props.onDragStart}
                onResizeStart={props.onResizeStart}
              />
            );
          })}
        </div>
      )}
    </section>
  );
}
