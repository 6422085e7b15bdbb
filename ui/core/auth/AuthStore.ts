import { create } from 'zustand';
import type { CurrentUser } from '@kavrim/contract';
import { apiClient, authApi } from '../api';
import {
  clearTokens,
  getAccessToken,
  getRefreshToken,
  onAccessTokenChange,
  storeAccessToken,
  storeTokens,
} from '../api/tokens';
import { emitSignedIn, emitSignedOut } from './sessionEvents';
import type { AuthUser } from './types';

export type { CurrentUser as CurrentUserRecord };
export type { AuthUser };

export interface AuthState {
  token: string | null;
  refreshToken: string | null;
  user: AuthUser | null;
  isAuthenticated: boolean;
  /** True while the stored session is being restored at start. */
  isLoading: boolean;

  login(accessToken: string, refreshToken: string, user: AuthUser): void;
  setTokens(accessToken: string, refreshToken: string): void;
  setToken(accessToken: string): void;
  /** Forgets the session locally: tokens, storage keys and user. */
  logout(): void;
  setUser(user: AuthUser | null): void;
  updateUser(fields: Partial<CurrentUser>): void;
  setLoading(isLoading: boolean): void;
  /** Reloads the own record and merges it in; failures are ignored. */
  refreshMe(): Promise<void>;
  /** Restores the stored session (tokens in local storage) at page start. */
  restoreSession(): Promise<void>;
  /** Signs out at the service, then locally. A failed call changes nothing and rethrows. */
  signOut(): Promise<void>;
}

/** The record as `GET /auth/me` answers it, copied field by field. */
export function currentUserOf(record: CurrentUser): CurrentUser {
  return {
    id: record.id,
    email: record.email,
    username: record.username,
    displayName: record.displayName,
    avatarUrl: record.avatarUrl,
    bio: record.bio,
    status: record.status,
    customStatus: record.customStatus,
    bannerColor: record.bannerColor,
    behaviorScore: record.behaviorScore,
    locale: record.locale,
    steamId: record.steamId,
    googleId: record.googleId,
    hasPassword: record.hasPassword,
    needsSetup: record.needsSetup,
    activeAvatarDecorationId: record.activeAvatarDecorationId,
    activeProfileEffectId: record.activeProfileEffectId,
    activeNamePlateId: record.activeNamePlateId,
    activeNameColorId: record.activeNameColorId,
    activeProfileBannerId: record.activeProfileBannerId,
    activeChatBubbleId: record.activeChatBubbleId,
    activeThemeId: record.activeThemeId,
    activeAvatarDecoration: record.activeAvatarDecoration,
    activeProfileEffect: record.activeProfileEffect,
    activeNamePlate: record.activeNamePlate,
    activeNameColor: record.activeNameColor,
    activeProfileBanner: record.activeProfileBanner,
    activeChatBubble: record.activeChatBubble,
  };
}

const initialToken = getAccessToken();

export const useAuthStore = create<AuthState>()((set, get) => ({
  token: initialToken,
  refreshToken: getRefreshToken(),
  user: null,
  isAuthenticated: initialToken !== null,
  // A stored session is about to be restored: guards wait for it instead of flashing the sign-in screen.
  isLoading: initialToken !== null,

  login: (accessToken, refreshToken, user) => {
    storeTokens(accessToken, refreshToken);
    set({ token: accessToken, refreshToken, user, isAuthenticated: true });
    emitSignedIn(user);
  },
  setTokens: (accessToken, refreshToken) => {
    storeTokens(accessToken, refreshToken);
    set({ token: accessToken, refreshToken });
  },
  setToken: (accessToken) => {
    storeAccessToken(accessToken);
    set({ token: accessToken });
  },
  logout: () => {
    const wasSignedIn = get().isAuthenticated || get().token !== null;
    clearTokens();
    set({ token: null, refreshToken: null, user: null, isAuthenticated: false });
    if (wasSignedIn) emitSignedOut();
  },
  setUser: (user) => set({ user }),
  updateUser: (fields) => {
    const user = get().user;
    if (user) set({ user: { ...user, ...fields } });
  },
  setLoading: (isLoading) => set({ isLoading }),
  refreshMe: async () => {
    try {
      const record = await authApi.me();
      const user = get().user;
      if (user) set({ user: { ...user, ...currentUserOf(record) } });
    } catch {
      // A background refresh keeps what is shown.
    }
  },
  restoreSession: async () => {
    if (!getAccessToken()) {
      set({ isLoading: false });
      return;
    }
    set({ isLoading: true });
    try {
      const record = currentUserOf(await authApi.me());
      set({ user: record, isAuthenticated: true, isLoading: false });
      emitSignedIn(record);
    } catch {
      get().logout();
      set({ isLoading: false });
    }
  },
  signOut: async () => {
    await authApi.logout();
    get().logout();
  },
}));

/** Applies a pushed change of a user record when it is about the signed-in user; others are not ours. */
export function updateOwnRecord(userId: string, fields: Partial<CurrentUser>): void {
  const auth = useAuthStore.getState();
  if (auth.user?.id === userId) auth.updateUser(fields);
}

// Tokens renewed by the client show up here; a failed or impossible refresh ends the session.
onAccessTokenChange(() => {
  const token = getAccessToken();
  const refreshToken = getRefreshToken();
  const state = useAuthStore.getState();
  if (state.token !== token || state.refreshToken !== refreshToken) useAuthStore.setState({ token, refreshToken });
});
apiClient().onSessionEnded(() => useAuthStore.getState().logout());
