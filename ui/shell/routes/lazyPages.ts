import { lazy } from 'react';

// Heavy pages are split out and fetched on first use.
export const ProfilePage = lazy(() => import('../pages/ProfilePage'));
export const StarsPage = lazy(() => import('../pages/StarsPage'));
export const ShopPage = lazy(() => import('../pages/ShopPage'));
export const LfgPage = lazy(() => import('../pages/LfgPage'));
export const LegalPage = lazy(() => import('../pages/LegalPage'));

export const LEGAL_PATHS = [
  '/legal/distance-sales',
  '/legal/pre-information',
  '/legal/kvkk',
  '/legal/privacy',
  '/legal/terms',
  '/legal/cookies',
  '/legal/community-guidelines',
] as const;
