import { useLocation } from 'react-router-dom';
import { PlaceholderPage } from './PlaceholderPage';

export default function LegalPage() {
  const { pathname } = useLocation();
  return <PlaceholderPage title={pathname.replace('/legal/', '')} testId="legal-page" />;
}
