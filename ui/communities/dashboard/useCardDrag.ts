import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { resizedFields, resizeTo } from '../model/cardMetrics';
import type { Placement } from '../model/gridPlacement';
import { applyDrop, type DropTarget } from '../model/layoutEdit';
import { useServerStore } from '../store/ServerStore';
import type { Channel } from '../types';
import type { ResizeEdge } from './ChannelCard';

const DRAG_THRESHOLD_PX = 5;

interface Pending {
  channelId: string;
  startX: number;
  startY: number;
  dragging: boolean;
}

interface Resizing {
  channelId: string;
  edge: ResizeEdge;
  startX: number;
  startY: number;
  width: number;
  height: number;
  gridWidth: number;
  size: { rows: number; cols: number } | null;
}

/** The drop target under the pointer: a free cell, another card, or nothing. */
function targetAt(x: number, y: number): DropTarget {
  const el = document.elementFromPoint(x, y)?.closest<HTMLElement>('[data-drop-cell], [data-card-id]');
  if (!el) return { kind: 'none' };
  if (el.dataset.cardId) return { kind: 'card', channelId: el.dataset.cardId };
  return {
    kind: 'cell',
    row: Number(el.dataset.row),
    col: Number(el.dataset.col),
    categoryId: el.dataset.category || null,
  };
}

/**
 * Dragging cards (after 5 px) onto cells or other cards, and resizing them by their edges, while the
 * layout is edited. Every change goes straight into the store's list; Save sends it.
 */
export function useCardDrag(placements: ReadonlyMap<string, Placement>) {
  const [pending, setPending] = useState<Pending | null>(null);
  const [over, setOver] = useState<DropTarget>({ kind: 'none' });
  const [resizing, setResizing] = useState<Resizing | null>(null);
  const placementsRef = useRef(placements);
  useEffect(() => {
    placementsRef.current = placements;
  }, [placements]);

  useEffect(() => {
    if (!pending) return;
    const move = (e: PointerEvent) => {
      const moved = Math.hypot(e.clientX - pending.startX, e.clientY - pending.startY);
      if (!pending.dragging && moved < DRAG_THRESHOLD_PX) return;
      if (!pending.dragging) setPending({ ...pending, dragging: true });
      setOver(targetAt(e.clientX, e.clientY));
    };
    const up = (e: PointerEvent) => {
      if (pending.dragging) {
        const store = useServerStore.getState();
        store.setChannels(
          applyDrop(store.channels, placementsRef.current, pending.channelId, targetAt(e.clientX, e.clientY)),
        );
      }
      setPending(null);
      setOver({ kind: 'none' });
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
  }, [pending]);

  useEffect(() => {
    if (!resizing) return;
    const move = (e: PointerEvent) => {
      const height = resizing.edge === 'right' ? resizing.height : resizing.height + e.clientY - resizing.startY;
      const width = resizing.edge === 'bottom' ? resizing.width : resizing.width + e.clientX - resizing.startX;
      setResizing({ ...resizing, size: resizeTo(height, width, resizing.gridWidth) });
    };
    const up = () => {
      if (resizing.size) useServerStore.getState().updateChannel(resizing.channelId, resizedFields(resizing.size));
      setResizing(null);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    return () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
  }, [resizing]);

  const startDrag = useCallback((channel: Channel, e: ReactPointerEvent) => {
    if (e.button !== 0) return;
    setPending({ channelId: channel.id, startX: e.clientX, startY: e.clientY, dragging: false });
  }, []);

  const startResize = useCallback((channel: Channel, edge: ResizeEdge, e: ReactPointerEvent) => {
    const card = (e.currentTarget as HTMLElement).closest<HTMLElement>('[data-card-id]');
    const grid = card?.closest<HTMLElement>('.cm-grid');
    if (!card || !grid) return;
    const rect = card.getBoundingClientRect();
    setResizing({
      channelId: channel.id,
      edge,
      startX: e.clientX,
      startY: e.clientY,
      width: rect.width,
      height: rect.height,
      gridWidth: grid.clientWidth,
      size: null,
    });
  }, []);

  return {
    draggingId: pending?.dragging ? pending.channelId : null,
    over,
    resizePreview: resizing?.size ? { channelId: resizing.channelId, ...resizing.size } : null,
    startDrag,
    startResize,
  };
}
