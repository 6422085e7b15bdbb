import { useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CUSTOM_STATUS_MAX } from '@kavrim/contract';
import { useAuthStore } from '../../core/auth';
import { toast } from '../../core/toast';
import { presenceApi } from '../api/presenceApi';

interface Props {
  initial: string | null;
  onClose(): void;
}

/** Inline editor of the own custom status: cut to 128 characters as typed; Enter saves. */
export function CustomStatusEditor({ initial, onClose }: Props) {
  const { t } = useTranslation();
  const [text, setText] = useState(initial ?? '');
  const [saving, setSaving] = useState(false);

  const save = async (value: string | null): Promise<void> => {
    setSaving(true);
    try {
      const { customStatus } = await presenceApi.setCustomStatus(value?.trim() || null);
      useAuthStore.getState().updateUser({ customStatus });
      if (customStatus === null) setText('');
      onClose();
    } catch {
      toast.error(t('common.error'));
    } finally {
      setSaving(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>): void => {
    if (event.key === 'Enter' && !saving) void save(text);
  };

  return (
    <div className="pr-custom-editor">
      <input
        autoFocus
        data-testid="custom-status-input"
        value={text}
        maxLength={CUSTOM_STATUS_MAX}
        placeholder={t('customStatus.placeholder')}
        onChange={(e) => setText(e.target.value.slice(0, CUSTOM_STATUS_MAX))}
        onKeyDown={onKeyDown}
      />
      <div className="pr-custom-actions">
        <button type="button" onClick={onClose}>
          {t('common.cancel')}
        </button>
        {initial && (
          <button type="button" disabled={saving} onClick={() => void save(null)}>
            {t('customStatus.clearStatus')}
          </button>
        )}
        <button type="button" className="pr-primary" disabled={saving} onClick={() => void save(text)}>
          {t('common.save')}
        </button>
      </div>
    </div>
  );
}
