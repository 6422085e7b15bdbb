import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation, useNavigate } from 'react-router-dom';
import { useSettingsStore } from '../../core/settings';
import { playNavSound } from '../../core/sound';
import { shellSlots, type RailServer } from '../slots';
import { badgeText, DRAG_THRESHOLD_PX, HOVER_CARD_DELAY_MS, moveId, orderServers } from './railModel';

interface DragState {
  id: string;
  startY: number;
  dragging: boolean;
  overIndex: number;
}

function ServerIcon({ server }: { server: RailServer }) {
  if (server.iconUrl) return <img src={server.iconUrl} alt="" draggable={false} />;
  return <span className="rail-server-letter">{Array.from(server.name.trim())[0]?.toUpperCase() ?? '?'}</span>;
}

/** The user's servers in their own order; dragging one (after 5 px) reorders and stores the order. */
export function ServerList() {
  const { t } = useTranslation();
  const slots = shellSlots();
  const servers = slots.useRailServers();
  const { activeServerId } = slots.useSelection();
  const order = useSettingsStore((s) => s.sidebarServerOrder);
  const navigate = useNavigate();
  const location = useLocation();
  const ordered = orderServers(servers, order);
  const [drag, setDrag] = useState<DragState | null>(null);
  const [hover, setHover] = useState<{ id: string; top: number } | null>(null);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const itemRefs = useRef(new Map<string, HTMLElement>());
  // A drag ends with a click on the same button; that click must not select the server.
  const justDragged = useRef(false);

  useEffect(() => () => clearTimeout(hoverTimer.current), []);

  const select = (server: RailServer) => {
    playNavSound();
    slots.actions.selectServer(server.id);
    slots.actions.clearActiveConversation();
    if (location.pathname !== '/channels') navigate('/channels');
  };

  const indexAt = (y: number): number => {
    let index = 0;
    for (const s of ordered) {
      const rect = itemRefs.current.get(s.id)?.getBoundingClientRect();
      if (rect && y > rect.top + rect.height / 2) index += 1;
    }
    return index;
  };

  const onPointerDown = (e: ReactPointerEvent, server: RailServer) => {
    if (e.button !== 0) return;
    justDragged.current = false;
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    setDrag({ id: server.id, startY: e.clientY, dragging: false, overIndex: ordered.indexOf(server) });
  };
  const onPointerMove = (e: ReactPointerEvent) => {
    if (!drag) return;
    if (!drag.dragging && Math.abs(e.clientY - drag.startY) < DRAG_THRESHOLD_PX) return;
    setHover(null);
    setDrag({ ...drag, dragging: true, overIndex: indexAt(e.clientY) });
  };
  const onPointerUp = () => {
    const d = drag;
    setDrag(null);
    if (!d?.dragging) return;
    justDragged.current = true;
    const ids = ordered.map((s) => s.id);
    const from = ids.indexOf(d.id);
    // The drop index counts the dragged item itself when it lies above the pointer.
    const to = d.overIndex > from ? d.overIndex - 1 : d.overIndex;
    if (from !== to) useSettingsStore.getState().setSidebarServerOrder(moveId(ids, from, to));
  };

  const startHover = (server: RailServer, el: HTMLElement) => {
    clearTimeout(hoverTimer.current);
    hoverTimer.current = setTimeout(() => {
      setHover({ id: server.id, top: el.getBoundingClientRect().top + el.offsetHeight / 2 });
    }, HOVER_CARD_DELAY_MS);
  };
  const endHover = () => {
    clearTimeout(hoverTimer.current);
    setHover(null);
  };

  const hovered = hover && ordered.find((s) => s.id === hover.id);
  return (
    <div className="rail-servers" data-testid="rail-servers">
      {ordered.map((server, i) => {
        const active = server.id === activeServerId;
        const dragged = drag?.dragging && drag.id === server.id;
        const dropBefore = drag?.dragging && drag.overIndex === i && drag.id !== server.id;
        return (
          <div
            key={server.id}
            ref={(el) => {
              if (el) itemRefs.current.set(server.id, el);
              else itemRefs.current.delete(server.id);
            }}
            className={`rail-item${active ? ' active' : ''}${dragged ? ' dragging' : ''}${dropBefore ? ' drop-before' : ''}`}
            onMouseEnter={(e) => startHover(server, e.currentTarget)}
            onMouseLeave={endHover}
          >
            <span className="rail-marker" />
            <button
              className="rail-server"
              aria-label={server.name}
              data-server-id={server.id}
              onPointerDown={(e) => onPointerDown(e, server)}
              onPointerMove={onPointerMove}
              onPointerUp={onPointerUp}
              onClick={() => {
                if (justDragged.current) justDragged.current = false;
                else select(server);
              }}
              onPointerCancel={() => setDrag(null)}
            >
              <ServerIcon server={server} />
            </button>
            {server.unreadCount > 0 && <span className="rail-badge">{badgeText(server.unreadCount)}</span>}
          </div>
        );
      })}
      {drag?.dragging && drag.overIndex === ordered.length && <div className="rail-drop-end" />}
      {hovered && hover && (
        <div className="rail-hover-card" style={{ top: hover.top }} role="tooltip">
          <div className="rail-hover-name">{hovered.name}</div>
          <div className="rail-hover-count">{t('rail.memberCount', { count: hovered.memberCount })}</div>
        </div>
      )}
    </div>
  );
}
