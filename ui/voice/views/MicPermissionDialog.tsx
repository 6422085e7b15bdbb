import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { probeMicrophone } from './micPermission';

/** Explains how to allow the microphone; "Try again" joins once the microphone opens. */
export function MicPermissionDialog({ onClose, onGranted }: { onClose(): void; onGranted(): void }) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const retry = async () => {
    setBusy(true);
    const answer = await probeMicrophone();
    setBusy(false);
    if (answer === 'granted') onGranted();
  };
  return (
    <div className="vc-dialog-backdrop" role="dialog" aria-modal="true" aria-label={t('voice.micPermissionTitle')}>
      <div className="vc-dialog">
        <h3>{t('voice.micPermissionTitle')}</h3>
        <p>{t('voice.micPermissionDesc')}</p>
        <p>{t('voice.micPermissionFix')}</p>
        <p>{t('voice.micPermissionWindows')}</p>
        <p>{t('voice.micPermissionMac')}</p>
        <p>{t('voice.micPermissionRestart')}</p>
        <div className="vc-dialog-buttons">
          <button onClick={onClose}>{t('common.close')}</button>
          <button className="vc-primary" disabled={busy} onClick={() => void retry()}>
            {t('voice.micRetry')}
          </button>
        </div>
      </div>
    </div>
  );
}
