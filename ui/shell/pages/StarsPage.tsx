import { useTranslation } from 'react-i18next';
import { PlaceholderPage } from './PlaceholderPage';

export default function StarsPage() {
  const { t } = useTranslation();
  return <PlaceholderPage title={t('rail.river')} testId="stars-page" />;
}
