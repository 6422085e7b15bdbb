import { useEffect, useRef, useState, type ReactNode, type PointerEvent } from 'react';
import { clampPanelWidth, readPanelWidth, storePanelWidth } from '../../core/layout';

/** A right-hand panel with a drag handle on its left edge; dragging left widens it. */
export function ResizablePanel({ children, testId }: { children: ReactNode; testId?: string }) {
  const [width, setWidth] = useState(readPanelWidth);
  const start = useRef<{ x: number; width: number } | null>(null);

  useEffect(() => {
    const up = () => (start.current = null);
    window.addEventListener('pointerup', up);
    return () => window.removeEventListener('pointerup', up);
  }, []);

  const onPointerDown = (e: PointerEvent) => {
    e.preventDefault();
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    start.current = { x: e.clientX, width };
  };
  const onPointerMove = (e: PointerEvent) => {
    if (!start.current) return;
    const next = clampPanelWidth(start.current.width + (start.current.x - e.clientX));
    if (next !== width) {
      setWidth(next);
      storePanelWidth(next);
    }
  };

  return (
    <aside className="right-panel" style={{ width }} data-testid={testId} data-width={width}>
      <div
        className="right-panel-handle"
        role="separator"
        aria-orientation="vertical"
        aria-valuenow={width}
        data-testid="panel-resize-handle"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={() => (start.current = null)}
      />
      {children}
    </aside>
  );
}
