import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { channelApi } from '../api/channelApi';
import { Modal } from '../common/Modal';
import { CATEGORY_COLORS } from '../dashboard/channelIcons';
import { useServerStore } from '../store/ServerStore';

/** Create a category, or edit one (`categoryId`). */
export function CategoryDialog({ categoryId, onClose }: { categoryId: string | null; onClose(): void }) {
  const { t } = useTranslation();
  const serverId = useServerStore((s) => s.activeServerId);
  const existing = useServerStore((s) => s.categories.find((c) => c.id === categoryId));
  const [name, setName] = useState(existing?.name ?? '');
  const [color, setColor] = useState<string | null>(existing?.color ?? null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async () => {
    if (!serverId || !name.trim()) return;
    setBusy(true);
    setError(null);
    const body = { name: name.trim(), ...(color ? { color } : {}) };
    try {
      const store = useServerStore.getState();
      if (existing) {
        const updated = await channelApi.updateCategory(serverId, existing.id, body);
        if (store.activeServerId === serverId) useServerStore.getState().updateCategory(updated.id, updated);
      } else {
        const created = await channelApi.createCategory(serverId, body);
        if (store.activeServerId === serverId) useServerStore.getState().addCategory(created);
      }
      onClose();
    } catch {
      setError(t('common.error'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal title={t(existing ? 'category.edit' : 'category.create')} onClose={onClose} testId="category-dialog">
      <form
        className="cm-form"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <label className="cm-field">
          <span>{t('category.name')}</span>
          <input
            autoFocus
            value={name}
            maxLength={100}
            placeholder={t('category.namePlaceholder')}
            onChange={(e) => setName(e.target.value)}
            data-testid="category-name"
          />
        </label>
        <div className="cm-field">
          <span>{t('category.color')}</span>
          <div className="cm-palette">
            <button
              type="button"
              className={`cm-button small${color === null ? ' selected' : ''}`}
              onClick={() => setColor(null)}
            >
              {t('category.noColor')}
            </button>
            {CATEGORY_COLORS.map((c) => (
              <button
                type="button"
                key={c}
                className={`cm-swatch${color === c ? ' selected' : ''}`}
                style={{ background: c }}
                aria-label={c}
                aria-pressed={color === c}
                onClick={() => setColor(c)}
              />
            ))}
          </div>
        </div>
        {error && (
          <p className="cm-error" role="alert">
            {error}
          </p>
        )}
        <div className="cm-actions">
          <button type="button" className="cm-button" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button
            type="submit"
            className="cm-button primary"
            disabled={busy || !name.trim()}
            data-testid="category-save"
          >
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
