import { PlaceholderPage } from './PlaceholderPage';

export default function StarsPage() {
  return <PlaceholderPage title="River" testId="stars-page" />;
}
