import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useDialogService, type OpenDialog } from '../../core/dialog';
import './DialogHost.css';

/** Button texts: Turkish "Tamam", "Evet", "Hayır", "İptal". */
export const DIALOG_LABEL_KEYS = {
  ok: 'common.ok',
  yes: 'common.yes',
  no: 'common.no',
  cancel: 'common.cancel',
} as const;

function DialogCard({ dialog }: { dialog: OpenDialog }) {
  const { t } = useTranslation();
  const { answer, closeDialog } = useDialogService.getState();
  const [value, setValue] = useState(dialog.defaultValue);
  const focusRef = useRef<HTMLButtonElement & HTMLInputElement>(null);

  useEffect(() => {
    focusRef.current?.focus();
    if (dialog.type === 'prompt') focusRef.current?.select();
  }, [dialog]);

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      closeDialog();
    } else if (e.key === 'Enter' && dialog.type === 'alert') {
      e.preventDefault();
      answer(undefined);
    } else if (e.key === 'Enter' && dialog.type === 'prompt') {
      e.preventDefault();
      answer(value);
    }
    // Keys stay inside the modal: shortcuts of the page underneath must not fire.
    e.stopPropagation();
  };

  return (
    <div
      className="dialog-card"
      role={dialog.type === 'alert' ? 'alertdialog' : 'dialog'}
      aria-modal="true"
      aria-labelledby="dialog-title"
      data-testid={`dialog-${dialog.type}`}
      onKeyDown={onKeyDown}
      onMouseDown={(e) => e.stopPropagation()}
    >
      <h2 id="dialog-title" className="dialog-title">
        {dialog.title}
      </h2>
      {dialog.message && <p className="dialog-message select-text">{dialog.message}</p>}
      {dialog.type === 'prompt' && (
        <input
          ref={focusRef}
          className="dialog-input"
          value={value}
          onChange={(e) => setValue(e.target.value)}
          aria-label={dialog.title}
        />
      )}
      <div className="dialog-buttons">
        {dialog.type === 'alert' && (
          <button ref={focusRef} className="btn btn-primary" onClick={() => answer(undefined)}>
            {t(DIALOG_LABEL_KEYS.ok)}
          </button>
        )}
        {dialog.type === 'confirm' && (
          <>
            <button className="btn btn-secondary" onClick={() => answer(false)}>
              {t(DIALOG_LABEL_KEYS.no)}
            </button>
            <button ref={focusRef} className="btn btn-primary" onClick={() => answer(true)}>
              {t(DIALOG_LABEL_KEYS.yes)}
            </button>
          </>
        )}
        {dialog.type === 'prompt' && (
          <>
            <button className="btn btn-secondary" onClick={() => answer(null)}>
              {t(DIALOG_LABEL_KEYS.cancel)}
            </button>
            <button className="btn btn-primary" onClick={() => answer(value)}>
              {t(DIALOG_LABEL_KEYS.ok)}
            </button>
          </>
        )}
      </div>
    </div>
  );
}

/** The one modal of DialogService over a dimmed backdrop; a backdrop click dismisses it. */
export function DialogHost() {
  const dialog = useDialogService((s) => s.dialog);
  if (!dialog) return null;
  return (
    <div
      className="dialog-backdrop"
      data-testid="dialog-backdrop"
      onMouseDown={() => useDialogService.getState().closeDialog()}
    >
      <DialogCard dialog={dialog} key={`${dialog.type}:${dialog.title}:${dialog.message}`} />
    </div>
  );
}
