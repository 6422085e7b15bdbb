import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { VisibleEntry } from '../model/menus';

export interface MenuPosition {
  x: number;
  y: number;
}

/**
 * A menu at the pointer, kept inside the window. Closes on Escape, on a press outside and after an
 * item ran (unless the item keeps it open by returning true). `renderExtra` draws a panel under an
 * item (a submenu, a palette).
 */
export function ContextMenu<Id extends string>({
  entries,
  at,
  onPick,
  onClose,
  renderExtra,
  testId,
}: {
  entries: readonly VisibleEntry<Id>[];
  at: MenuPosition;
  onPick(id: Id): boolean | void;
  onClose(): void;
  renderExtra?(id: Id): ReactNode;
  testId?: string;
}) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState(at);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const { width, height } = el.getBoundingClientRect();
    const x = Math.max(4, Math.min(at.x, window.innerWidth - width - 4));
    const y = Math.max(4, Math.min(at.y, window.innerHeight - height - 4));
    setPos((p) => (p.x === x && p.y === y ? p : { x, y }));
  }, [at, entries]);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (ref.current && !ref.current.contains(e.target as Node)) onClose();
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('mousedown', onDown, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('mousedown', onDown, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [onClose]);

  return (
    <div
      ref={ref}
      className="cm-menu"
      role="menu"
      style={{ left: pos.x, top: pos.y }}
      data-testid={testId}
      onContextMenu={(e) => e.preventDefault()}
    >
      {entries.map((entry, i) =>
        entry.kind === 'separator' ? (
          <div key={`sep-${i}`} className="cm-menu-separator" role="separator" />
        ) : (
          <div key={entry.id}>
            <button
              role="menuitem"
              className={`cm-menu-item${entry.danger ? ' danger' : ''}`}
              disabled={entry.disabled}
              data-menu-id={entry.id}
              onClick={() => {
                if (onPick(entry.id) !== true) onClose();
              }}
            >
              {t(entry.labelKey)}
            </button>
            {renderExtra?.(entry.id)}
          </div>
        ),
      )}
    </div>
  );
}
