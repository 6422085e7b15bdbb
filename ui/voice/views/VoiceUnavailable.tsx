import { useTranslation } from 'react-i18next';

/** Said wherever voice would start, in a window whose web view has no WebRTC. */
export function VoiceUnavailable() {
  const { t } = useTranslation();
  return (
    <p className="vc-unavailable" role="note" data-testid="voice-unavailable">
      {t('voice.unavailableHere')}
    </p>
  );
}
