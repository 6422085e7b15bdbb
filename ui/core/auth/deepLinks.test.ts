import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearTokens, getAccessToken } from '../api/tokens';
import { useAuthStore } from './AuthStore';
import { handleDeepLink, inviteCodeOf } from './deepLinks';
import { peekOAuthProfile } from './oauthSession';
import { createInviteRouting, PENDING_INVITE_DELAY_MS, type InviteJoiner } from './pendingInvite';

const keepOnly = createInviteRouting(null);

describe('deep links', () => {
  beforeEach(() => {
    sessionStorage.clear();
    localStorage.clear();
    clearTokens();
    useAuthStore.setState({ isAuthenticated: false, user: null, token: null, refreshToken: null });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    ['kavrim://invite/abc123', 'abc123'],
    ['kavrim://invite/ABCDEFGHIJ/extra', 'ABCDEFGHIJ'],
    ['kavrim://invite/abcdefghijklmn', 'abcdefghij'],
    ['kavrim://invite/abc12', null],
    ['kavrim://invite/ab-cdef', null],
    ['kavrim:/invite/abcdef', null],
  ])('invite code of %s', (url, code) => expect(inviteCodeOf(url)).toBe(code));

  it('stores tokens from an OAuth link and loads "/"', () => {
    const load = vi.fn();
    handleDeepLink('kavrim://auth/callback?token=A&refresh=R&new=0', keepOnly, load);
    expect(getAccessToken()).toBe('A');
    expect(localStorage.getItem('kavrim_refresh_token')).toBe('R');
    expect(load).toHaveBeenCalledWith('/');
  });

  it('sends a new Steam identity to registration with the OAuth keys', () => {
    const load = vi.fn();
    handleDeepLink('kavrim://auth/callback?type=profile&oauth_profile_token=P&email=&provider=steam', keepOnly, load);
    expect(peekOAuthProfile()).toEqual({ token: 'P', email: '', provider: 'steam' });
    expect(load).toHaveBeenCalledWith('/register');
  });

  it.each([['kavrim://auth/callback?token=A'], ['kavrim://auth/callback'], [42], ['https://example.com']])(
    'ignores a malformed link %j',
    (url) => {
      const load = vi.fn();
      handleDeepLink(url, keepOnly, load);
      expect(load).not.toHaveBeenCalled();
      expect(getAccessToken()).toBeNull();
    },
  );

  it('keeps an invite received while signed out and joins it 1.5 s after sign-in', () => {
    vi.useFakeTimers();
    const joined: string[] = [];
    const invites = createInviteRouting(async (code) => {
      joined.push(code);
    });
    const stop = invites.watchPending();
    handleDeepLink('kavrim://invite/abc123', invites);
    expect(sessionStorage.getItem('kavrim_pending_invite')).toBe('abc123');
    useAuthStore.getState().login('A', 'R', { id: 'u', email: 'e@f.gh', username: 'u', displayName: null });
    expect(sessionStorage.getItem('kavrim_pending_invite')).toBeNull();
    vi.advanceTimersByTime(PENDING_INVITE_DELAY_MS - 1);
    expect(joined).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(joined).toEqual(['abc123']);
    stop();
  });

  it('cancels the pending join when the user signs out first', () => {
    vi.useFakeTimers();
    const joiner = vi.fn<InviteJoiner>(async () => undefined);
    const invites = createInviteRouting(joiner);
    const stop = invites.watchPending();
    handleDeepLink('kavrim://invite/abc123', invites);
    useAuthStore.getState().login('A', 'R', { id: 'u', email: 'e@f.gh', username: 'u', displayName: null });
    useAuthStore.getState().logout();
    vi.advanceTimersByTime(5000);
    expect(joiner).not.toHaveBeenCalled();
    stop();
  });

  it('ignores a second invite link while the first join runs', async () => {
    useAuthStore.setState({ isAuthenticated: true });
    let finish: () => void = () => undefined;
    const joiner = vi.fn<InviteJoiner>(() => new Promise<void>((resolve) => (finish = resolve)));
    const invites = createInviteRouting(joiner);
    handleDeepLink('kavrim://invite/first1', invites);
    handleDeepLink('kavrim://invite/second2', invites);
    expect(joiner).toHaveBeenCalledTimes(1);
    finish();
    await vi.waitFor(() => {
      handleDeepLink('kavrim://invite/third3', invites);
      expect(joiner).toHaveBeenCalledTimes(2);
    });
  });
});
