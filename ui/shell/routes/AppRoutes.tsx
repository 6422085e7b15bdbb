import { Suspense, type ReactNode } from 'react';
import { Route, Routes } from 'react-router-dom';
import { ForgotPasswordPage, LoginPage, OAuthCallbackPage, RegisterPage } from '../auth';
import { CenteredSpinner } from '../common/Spinner';
import { MainLayout } from '../layout/MainLayout';
import { ChannelView } from '../layout/ChannelView';
import { GuestOnly, RequireAuth } from './guards';
import { LEGAL_PATHS, LfgPage, LegalPage, ProfilePage, ShopPage, StarsPage } from './lazyPages';
import { shellSlots } from '../slots';

const lazyPage = (page: ReactNode) => <Suspense fallback={<CenteredSpinner />}>{page}</Suspense>;

function DmView() {
  const { ConversationList, ConversationView } = shellSlots();
  return (
    <div className="home-split" data-testid="dm-view">
      <ConversationList />
      <ConversationView />
    </div>
  );
}

/** The route table: sign-in screens behind the guest guard, everything else behind sign-in. */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<GuestOnly>{<LoginPage />}</GuestOnly>} />
      <Route path="/register" element={<GuestOnly>{<RegisterPage />}</GuestOnly>} />
      <Route path="/forgot-password" element={<GuestOnly>{<ForgotPasswordPage />}</GuestOnly>} />
      <Route path="/auth/oauth-callback" element={<OAuthCallbackPage />} />
      <Route
        path="/*"
        element={
          <RequireAuth>
            <MainLayout />
          </RequireAuth>
        }
      >
        <Route path="profile" element={lazyPage(<ProfilePage />)} />
        <Route path="stars" element={lazyPage(<StarsPage />)} />
        <Route path="shop" element={lazyPage(<ShopPage />)} />
        <Route path="lfg" element={lazyPage(<LfgPage />)} />
        {LEGAL_PATHS.map((path) => (
          <Route key={path} path={path.slice(1)} element={lazyPage(<LegalPage />)} />
        ))}
        <Route path="channels" element={<ChannelView />} />
        <Route path="dm" element={<DmView />} />
        <Route index element={<ChannelView />} />
        <Route path="*" element={<ChannelView />} />
      </Route>
    </Routes>
  );
}
