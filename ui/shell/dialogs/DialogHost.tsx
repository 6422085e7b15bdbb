import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useDialogService, type OpenDialog } from '../../core/dialog';
import './DialogHost.css';

export const DIALOG_LABELS = { ok: 'Tamam', yes: 'Evet', no: 'Hayır', cancel: 'İptal' } as const;

function DialogCard({ dialog }: { dialog: OpenDialog }) {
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
            {DIALOG_LABELS.ok}
          </button>
        )}
        {dialog.type === 'confirm' && (
          <>
            <button className="btn btn-secondary" onClick={() => answer(false)}>
              {DIALOG_LABELS.no}
            </button>
            <button ref={focusRef} className="btn btn-primary" onClick={() => answer(true)}>
              {DIALOG_LABELS.yes}
            </button>
          </>
        )}
        {dialog.type === 'prompt' && (
          <>
            <button className="btn btn-secondary" onClick={() => answer(null)}>
              {DIALOG_LABELS.cancel}
            </button>
            <button className="btn btn-primary" onClick={() => answer(value)}>
              {DIALOG_LABELS.ok}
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
