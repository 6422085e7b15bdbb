import { PlaceholderPage } from './PlaceholderPage';

export default function ShopPage() {
  return <PlaceholderPage title="Mağaza" testId="shop-page" />;
}
