import { useTranslation } from 'react-i18next';
import { useLayoutEditing } from './layoutEditing';

export function EditBanner() {
  const { t } = useTranslation();
  const saving = useLayoutEditing((s) => s.saving);
  return (
    <div className="cm-edit-banner" role="status" data-testid="edit-banner">
      <div>
        <strong>{t('server.editMode')}</strong>
        <span className="cm-muted">{t('server.editModeHint')}</span>
      </div>
      <button className="cm-button" onClick={() => useLayoutEditing.getState().cancel()}>
        {t('common.cancel')}
      </button>
      <button
        className="cm-button primary"
        disabled={saving}
        onClick={() => void useLayoutEditing.getState().save()}
        data-testid="layout-save"
      >
        {t('common.save')}
      </button>
    </div>
  );
}
