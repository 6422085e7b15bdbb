import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearTokens, storeTokens } from '../api/tokens';
import { authApi } from '../api/authApi';
import { useAuthStore } from './AuthStore';
import { onSignedIn, onSignedOut } from './sessionEvents';

describe('AuthStore session restore', () => {
  beforeEach(() => {
    localStorage.clear();
    clearTokens();
    useAuthStore.setState({ isAuthenticated: false, isLoading: false, user: null, token: null, refreshToken: null });
  });
  afterEach(() => vi.restoreAllMocks());

  it('without a stored token just stops loading and asks nothing', async () => {
    const me = vi.spyOn(authApi, 'me');
    await useAuthStore.getState().restoreSession();
    expect(me).not.toHaveBeenCalled();
    expect(useAuthStore.getState()).toMatchObject({ isLoading: false, isAuthenticated: false });
  });

  it('loads the whole record and announces the sign-in', async () => {
    storeTokens('A', 'R');
    const record = {
      id: 'u1',
      email: 'a@b.co',
      username: 'ada',
      displayName: 'Ada',
      needsSetup: true,
      extra: 'dropped',
    };
    vi.spyOn(authApi, 'me').mockResolvedValue(record as never);
    const signedIn = vi.fn();
    const off = onSignedIn(signedIn);
    await useAuthStore.getState().restoreSession();
    off();
    const state = useAuthStore.getState();
    expect(state).toMatchObject({ isLoading: false, isAuthenticated: true, token: 'A' });
    expect(state.user).toMatchObject({ id: 'u1', needsSetup: true });
    expect(state.user).not.toHaveProperty('extra');
    expect(signedIn).toHaveBeenCalledTimes(1);
  });

  it('signs out silently when the record cannot be loaded', async () => {
    storeTokens('A', 'R');
    vi.spyOn(authApi, 'me').mockRejectedValue(new Error('401'));
    const signedOut = vi.fn();
    const off = onSignedOut(signedOut);
    await useAuthStore.getState().restoreSession();
    off();
    expect(useAuthStore.getState()).toMatchObject({
      isLoading: false,
      isAuthenticated: false,
      token: null,
      user: null,
    });
    expect(localStorage.getItem('kavrim_token')).toBeNull();
    expect(signedOut).toHaveBeenCalledTimes(1);
  });

  it('changes nothing when the sign-out call fails', async () => {
    useAuthStore.getState().login('A', 'R', { id: 'u', email: 'e@f.gh', username: 'u', displayName: null });
    vi.spyOn(authApi, 'logout').mockRejectedValue(new Error('offline'));
    await expect(useAuthStore.getState().signOut()).rejects.toThrow('offline');
    expect(useAuthStore.getState()).toMatchObject({ isAuthenticated: true, token: 'A' });
    expect(localStorage.getItem('kavrim_token')).toBe('A');
  });
});
