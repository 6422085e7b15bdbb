import { useEffect, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CmIcon } from './icons';

/** A dialog over a dimmed backdrop; Escape and a click on the backdrop close it. */
export function Modal({
  title,
  onClose,
  children,
  testId,
  wide = false,
}: {
  title: ReactNode;
  onClose(): void;
  children: ReactNode;
  testId?: string;
  wide?: boolean;
}) {
  const { t } = useTranslation();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  return (
    <div className="cm-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className={`cm-modal${wide ? ' wide' : ''}`} role="dialog" aria-modal="true" data-testid={testId}>
        <header className="cm-modal-head">
          <h2>{title}</h2>
          <button className="cm-icon-button" aria-label={t('common.close')} onClick={onClose}>
            <CmIcon name="close" />
          </button>
        </header>
        <div className="cm-modal-body">{children}</div>
      </div>
    </div>
  );
}
