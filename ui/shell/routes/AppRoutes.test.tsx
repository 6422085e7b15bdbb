import { act, cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore, type CurrentUser } from '../../core/auth';
import { AppRoutes } from './AppRoutes';

// The sign-in screens are someone else's views; here only which one the table mounts matters.
vi.mock('../auth', () => ({
  LoginPage: () => <div data-testid="LoginPage" />,
  RegisterPage: () => <div data-testid="RegisterPage" />,
  ForgotPasswordPage: () => <div data-testid="ForgotPasswordPage" />,
  OAuthCallbackPage: () => <div data-testid="OAuthCallbackPage" />,
}));

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function renderAt(path: string) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoutes />
      <Where />
    </MemoryRouter>,
  );
}

const user = (needsSetup: boolean): CurrentUser => ({
  id: 'u1',
  email: 'ada@example.com',
  username: 'ada',
  displayName: 'Ada',
  needsSetup,
});

type Session = 'restoring' | 'signedOut' | 'signedInNoUser' | 'needsSetup' | 'signedIn';
const SESSIONS: Record<Session, object> = {
  restoring: { isLoading: true, isAuthenticated: false, user: null },
  signedOut: { isLoading: false, isAuthenticated: false, user: null },
  signedInNoUser: { isLoading: false, isAuthenticated: true, user: null },
  needsSetup: { isLoading: false, isAuthenticated: true, user: user(true) },
  signedIn: { isLoading: false, isAuthenticated: true, user: user(false) },
};

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('route guards', () => {
  it.each<[Session, string, string, string]>([
    ['restoring', '/channels', '/channels', 'blank-screen'],
    ['signedOut', '/', '/login', 'LoginPage'],
    ['signedOut', '/shop', '/login', 'LoginPage'],
    ['signedOut', '/register', '/register', 'RegisterPage'],
    ['signedOut', '/forgot-password', '/forgot-password', 'ForgotPasswordPage'],
    ['signedOut', '/auth/oauth-callback', '/auth/oauth-callback', 'OAuthCallbackPage'],
    ['signedInNoUser', '/login', '/login', 'blank-screen'],
    ['needsSetup', '/register', '/register', 'RegisterPage'],
    ['signedIn', '/login', '/', 'main-layout'],
    ['signedIn', '/register', '/', 'main-layout'],
    ['signedIn', '/auth/oauth-callback', '/auth/oauth-callback', 'OAuthCallbackPage'],
  ])('%s at %s ends on %s showing %s', (session, path, finalPath, testId) => {
    useAuthStore.setState(SESSIONS[session]);
    renderAt(path);
    expect(screen.getByTestId('where').textContent).toBe(finalPath);
    expect(screen.getByTestId(testId)).toBeTruthy();
  });

  it('replaces the location once the session turns out signed out', () => {
    useAuthStore.setState(SESSIONS.restoring);
    renderAt('/dm');
    expect(screen.getByTestId('blank-screen')).toBeTruthy();
    act(() => useAuthStore.setState(SESSIONS.signedOut));
    expect(screen.getByTestId('where').textContent).toBe('/login');
  });
});

describe('nested routes', () => {
  beforeEach(() => useAuthStore.setState(SESSIONS.signedIn));

  it.each([
    ['/', 'home-view'],
    ['/friends', 'home-view'],
    ['/channels', 'home-view'],
    ['/anything/else', 'home-view'],
    ['/dm', 'dm-view'],
  ])('%s shows %s', (path, testId) => {
    renderAt(path);
    expect(screen.getByTestId(testId)).toBeTruthy();
  });

  it('"/friends" marks the home button active', () => {
    renderAt('/friends');
    expect(screen.getByTestId('rail-home').getAttribute('aria-current')).toBe('page');
  });

  it.each([
    ['/shop', 'shop-page', false],
    ['/stars', 'stars-page', false],
    ['/profile', 'profile-page', false],
    ['/lfg', 'lfg-page', true],
    ['/legal/kvkk', 'legal-page', false],
  ])('%s loads its page on first use behind a spinner', async (path, testId, panel) => {
    renderAt(path);
    expect(screen.getByTestId('page-spinner')).toBeTruthy();
    expect(await screen.findByTestId(testId)).toBeTruthy();
    expect(screen.queryByTestId('right-panel-active-now') !== null).toBe(panel);
  });
});
