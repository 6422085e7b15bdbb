import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';

export interface MessageMenuActions {
  reply(): void;
  copyText(): void;
  edit(): void;
  remove(): void;
}

/**
 * The right-click menu of a message at the pointer: reply, copy text, and for own messages edit
 * and delete. Closes on Escape, on a press outside and after an item ran.
 */
export function MessageMenu({
  at,
  own,
  actions,
  onClose,
}: {
  at: { x: number; y: number };
  own: boolean;
  actions: MessageMenuActions;
  onClose(): void;
}) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    const onDown = (e: PointerEvent) => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('pointerdown', onDown, true);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('pointerdown', onDown, true);
    };
  }, [onClose]);
  const item = (label: string, run: () => void, danger = false) => (
    <button
      role="menuitem"
      className={`msg-menu-item${danger ? ' msg-menu-danger' : ''}`}
      onClick={() => {
        onClose();
        run();
      }}
    >
      {label}
    </button>
  );
  const left = Math.max(0, Math.min(at.x, window.innerWidth - 200));
  const top = Math.max(0, Math.min(at.y, window.innerHeight - 160));
  return createPortal(
    <div ref={ref} className="msg-menu" role="menu" data-testid="message-menu" style={{ left, top }}>
      {item(t('contextMenu.reply'), actions.reply)}
      {item(t('contextMenu.copyText'), actions.copyText)}
      {own && (
        <>
          <div className="msg-menu-separator" role="separator" />
          {item(t('contextMenu.edit'), actions.edit)}
          {item(t('contextMenu.delete'), actions.remove, true)}
        </>
      )}
    </div>,
    document.body,
  );
}
