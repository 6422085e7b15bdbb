import { useEffect, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CmIcon } from '../common/icons';
import { resolveMediaUrl } from '../common/media';
import { cardMessageLines, isOneLineCard, isVoiceLike, unreadBadge } from '../model/cardMetrics';
import { GRID_GAP_PX, ROW_UNIT_PX, type Placement } from '../model/gridPlacement';
import { memberName } from '../model/memberGroups';
import { communityPeers } from '../peers';
import { useServerStore } from '../store/ServerStore';
import type { Channel } from '../types';
import { previewOf, useCardMessages } from './cardMessages';
import { CHANNEL_TYPE_ICON } from './channelIcons';

const HIGHLIGHT_MS = 2000;
const NO_MESSAGES: never[] = [];

export type ResizeEdge = 'bottom' | 'right' | 'corner';

export interface CardProps {
  channel: Channel;
  placement: Placement;
  active: boolean;
  editing: boolean;
  dragging: boolean;
  /** A size being dragged; drawn instead of the placement's. */
  preview: { rows: number; cols: number } | null;
  onSelect(channel: Channel): void;
  onExpand(channel: Channel): void;
  onMenu(channel: Channel, x: number, y: number): void;
  onDragStart(channel: Channel, e: ReactPointerEvent): void;
  onResizeStart(channel: Channel, edge: ResizeEdge, e: ReactPointerEvent): void;
}

export function cardPixelHeight(rows: number): number {
  return rows * ROW_UNIT_PX + (rows - 1) * GRID_GAP_PX;
}

function VoiceRoster({ channelId }: { channelId: string }) {
  const ids = useServerStore((s) => s.voiceChannelParticipants[channelId]) ?? NO_MESSAGES;
  const members = useServerStore((s) => s.members);
  return (
    <ul className="cm-card-roster">
      {ids.map((id) => {
        const m = members.find((x) => x.userId === id);
        return <li key={id}>{m ? memberName(m) : id}</li>;
      })}
    </ul>
  );
}

function MessagePreview({ channel, lines }: { channel: Channel; lines: number }) {
  const { t } = useTranslation();
  const messages = useCardMessages((s) => s.pages[channel.id]?.messages) ?? NO_MESSAGES;
  const [highlight, setHighlight] = useState(false);
  const previous = useRef(messages.length);
  useEffect(() => {
    const before = previous.current;
    previous.current = messages.length;
    if (before > 0 && messages.length > before) {
      setHighlight(true);
      const timer = setTimeout(() => setHighlight(false), HIGHLIGHT_MS);
      return () => clearTimeout(timer);
    }
  }, [messages.length]);

  if (messages.length === 0) return <p className="cm-card-topic cm-muted">{channel.topic || t('chat.noMessages')}</p>;
  const shown = messages.slice(-lines).map(previewOf);
  const senders = [...new Map(shown.filter((m) => m.authorId).map((m) => [m.authorId, m])).values()].slice(0, 4);
  return (
    <div className={`cm-card-messages${highlight ? ' highlight' : ''}`}>
      {shown.map((m, i) => (
        <div className="cm-card-line" key={i}>
          <strong>{m.author}</strong> <span>{m.text}</span>
        </div>
      ))}
      <div className="cm-card-senders">
        {senders.map((s) => {
          const url = resolveMediaUrl(s.avatarUrl);
          return url ? <img key={s.authorId} src={url} alt="" /> : <span key={s.authorId}>{s.author.slice(0, 1)}</span>;
        })}
      </div>
    </div>
  );
}

/** One channel on the dashboard grid. */
export function ChannelCard(props: CardProps) {
  const { t } = useTranslation();
  const { channel, placement, active, editing, preview } = props;
  const unread = useServerStore((s) => s.unreadCounts[channel.id] ?? 0);
  const rows = preview?.rows ?? placement.rows;
  const cols = preview?.cols ?? placement.width;
  const style: CSSProperties = {
    gridRow: `${placement.row} / span ${rows}`,
    gridColumn: `${placement.col} / span ${cols}`,
    ...(channel.cardColor ? { '--card-glow': channel.cardColor } : {}),
  } as CSSProperties;
  const VoiceCard = communityPeers().VoiceCard;
  const voice = isVoiceLike(channel);
  const textLike = channel.type === 'TEXT' || channel.type === 'ANNOUNCEMENT';
  const BoardCard = channel.type === 'BOARD' ? communityPeers().BoardCard : undefined;
  const expandable = textLike || !!(BoardCard && communityPeers().BoardView);
  const className = [
    'cm-card',
    `type-${channel.type.toLowerCase()}`,
    active ? 'active' : '',
    channel.cardColor ? 'glow' : '',
    editing ? 'editing' : '',
    props.dragging ? 'dragging' : '',
    isOneLineCard(channel) ? 'one-line' : '',
  ].join(' ');

  return (
    <article
      className={className}
      style={style}
      data-card-id={channel.id}
      data-testid={`channel-card-${channel.name}`}
      onClick={() => !editing && !voice && props.onSelect(channel)}
      onDoubleClick={() => !editing && expandable && props.onExpand(channel)}
      onContextMenu={(e) => {
        e.preventDefault();
        if (!editing) props.onMenu(channel, e.clientX, e.clientY);
      }}
      onPointerDown={(e) => editing && props.onDragStart(channel, e)}
    >
      <header className="cm-card-head">
        <span className="cm-card-icon">
          {channel.icon || <CmIcon name={CHANNEL_TYPE_ICON[channel.type]} size={16} />}
        </span>
        <span
          className={`cm-card-name${unread > 0 ? ' unread' : ''}`}
          style={channel.textColor ? { color: channel.textColor } : undefined}
        >
          {channel.name}
        </span>
        {unread > 0 && <span className="cm-badge">{unreadBadge(unread)}</span>}
        {expandable && !editing && !isOneLineCard(channel) && (
          <button
            className="cm-icon-button cm-card-expand"
            aria-label={t('communities.expand')}
            title={t('communities.expand')}
            onClick={(e) => {
              e.stopPropagation();
              props.onExpand(channel);
            }}
          >
            <CmIcon name="expand" size={15} />
          </button>
        )}
      </header>
      {!isOneLineCard(channel) &&
        (voice ? (
          (VoiceCard && <VoiceCard channel={channel} />) || <VoiceRoster channelId={channel.id} />
        ) : textLike ? (
          <MessagePreview channel={channel} lines={cardMessageLines(cardPixelHeight(rows))} />
        ) : BoardCard ? (
          <BoardCard channel={channel} />
        ) : (
          <p className="cm-card-topic cm-muted">{channel.topic}</p>
        ))}
      {editing &&
        (['bottom', 'right', 'corner'] as const).map((edge) => (
          <span
            key={edge}
            className={`cm-resize ${edge}`}
            aria-label={t('communities.resize')}
            onPointerDown={(e) => {
              e.stopPropagation();
              props.onResizeStart(channel, edge, e);
            }}
          />
        ))}
    </article>
  );
}
