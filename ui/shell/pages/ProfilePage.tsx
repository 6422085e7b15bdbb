import { useTranslation } from 'react-i18next';
import { PlaceholderPage } from './PlaceholderPage';

export default function ProfilePage() {
  const { t } = useTranslation();
  return <PlaceholderPage title={t('profile.title', 'Profil')} testId="profile-page" />;
}
