import { useTranslation } from 'react-i18next';
import { PlaceholderPage } from './PlaceholderPage';

export default function LfgPage() {
  const { t } = useTranslation();
  return <PlaceholderPage title={t('rail.game')} testId="lfg-page" />;
}
