import { useTranslation } from 'react-i18next';
import { PlaceholderPage } from './PlaceholderPage';

export default function ProfilePage() {
  const { t } = useTranslation();
  return <PlaceholderPage title={t('pages.profile')} testId="profile-page" />;
}
