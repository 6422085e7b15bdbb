import { PlaceholderPage } from './PlaceholderPage';

export default function LfgPage() {
  return <PlaceholderPage title="Oyun" testId="lfg-page" />;
}
