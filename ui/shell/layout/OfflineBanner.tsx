import { useTranslation } from 'react-i18next';
import { useNetworkStatusStore } from '../../core/layout';
import { Icon } from './icons';

/** Slides in while the browser reports no connection. */
export function OfflineBanner() {
  const { t } = useTranslation();
  const isOnline = useNetworkStatusStore((s) => s.isOnline);
  return (
    <div className={`offline-banner${isOnline ? '' : ' shown'}`} aria-hidden={isOnline} role="alert">
      <div className="offline-banner-inner" data-testid={isOnline ? undefined : 'offline-banner'}>
        <Icon name="wifiOff" size={16} />
        <span>{t('common.offline')}</span>
      </div>
    </div>
  );
}
