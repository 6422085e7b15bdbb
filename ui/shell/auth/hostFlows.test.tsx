import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearTokens, getAccessToken } from '../../core/api/tokens';
import { createInviteRouting, useAuthStore } from '../../core/auth';
import { listenForDeepLinks } from './deepLinkSource';
import { OAuthButtons } from './OAuthButtons';

/** A stand-in for the injected host bridge: records calls and lets the test fire events. */
function installFakeHost(startUrls: string[] | null) {
  const invoked: { command: string; args?: Record<string, unknown> }[] = [];
  const handlers = new Map<string, (payload: unknown) => void>();
  window.__KAVRIM_HOST__ = {
    invoke: async (command, args) => {
      invoked.push({ command, args });
      return command === 'deep_link.get_current' ? startUrls : null;
    },
    listen: async (event, handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
    emit: async () => undefined,
    channel: () => {
      throw new Error('not used');
    },
  };
  return { invoked, fire: (event: string, payload: unknown) => handlers.get(event)?.(payload) };
}

describe('inside the desktop host', () => {
  const assign = vi.fn();
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
    clearTokens();
    useAuthStore.setState({ isAuthenticated: false, user: null, token: null, refreshToken: null });
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
  });
  afterEach(() => {
    cleanup();
    delete window.__KAVRIM_HOST__;
    vi.restoreAllMocks();
    assign.mockReset();
  });

  it('opens the start page in the browser through the opener and spins the pressed button', async () => {
    const host = installFakeHost(null);
    render(<OAuthButtons />);
    fireEvent.click(screen.getByTestId('oauth-steam'));
    await vi.waitFor(() => expect(host.invoked).toHaveLength(1));
    expect(host.invoked[0]!.command).toBe('opener.open_url');
    expect(String(host.invoked[0]!.args?.url)).toMatch(/\/api\/v1\/auth\/steam\?source=desktop$/);
    expect(screen.getByTestId('oauth-steam').querySelector('.spinner')).not.toBeNull();
    expect(screen.getByTestId('oauth-google').querySelector('.spinner')).toBeNull();
  });

  it('handles the first start-up URL and later "deep-link-received" events with one routine', async () => {
    const host = installFakeHost(['kavrim://auth/callback?token=A&refresh=R&new=0', 'kavrim://ignored']);
    const stop = listenForDeepLinks(createInviteRouting(null));
    await vi.waitFor(() => expect(assign).toHaveBeenCalledWith('/'));
    expect(getAccessToken()).toBe('A');

    await vi.waitFor(() => expect(host.invoked.map((c) => c.command)).toContain('deep_link.get_current'));
    act(() => host.fire('deep-link-received', 'kavrim://invite/abc123'));
    expect(sessionStorage.getItem('kavrim_pending_invite')).toBe('abc123');
    act(() =>
      host.fire(
        'deep-link-received',
        'kavrim://auth/callback?type=profile&oauth_profile_token=P&email=&provider=steam',
      ),
    );
    expect(assign).toHaveBeenLastCalledWith('/register');
    expect(sessionStorage.getItem('kavrim_oauth_provider')).toBe('steam');
    stop();
  });
});
