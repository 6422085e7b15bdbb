import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { VisibleEntry } from '../model/menus';

import { useFloatingMenu, type MenuPosition } from './useFloatingMenu';

export type { MenuPosition };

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
  const { ref, pos } = useFloatingMenu(at, onClose, entries);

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
