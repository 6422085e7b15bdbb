import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../core/i18n';
import { category, channel, server } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';

vi.mock('../api/channelApi', () => ({
  channelApi: {
    latestMessages: vi.fn(async () => ({ messages: [], nextCursor: null, hasMore: false })),
    saveLayout: vi.fn(async () => undefined),
  },
}));
const { channelApi } = await import('../api/channelApi');
const { ServerDashboard } = await import('./ServerDashboard');
const { useLayoutEditing } = await import('./layoutEditing');

const store = () => useServerStore.getState();

afterEach(cleanup);

beforeEach(() => {
  initI18n('en');
  store().reset();
  store().setServers([server('s1', { name: 'Night Raid' })]);
  store().setActiveServer('s1');
  store().setCategories([category('k', 0, { name: 'Gaming' })]);
  store().setChannels([
    channel('c1', { name: 'general' }),
    channel('c2', { name: 'lobby', categoryId: 'k', colSpan: 9 }),
    channel('v1', { name: 'voice', type: 'VOICE', categoryId: 'k' }),
  ]);
});

describe('server dashboard', () => {
  it('draws the groups and places cards on the grid', () => {
    render(<ServerDashboard />);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Night Raid');
    expect(screen.getByTestId('group-general').textContent).toContain('General');
    const lobby = screen.getByTestId('channel-card-lobby');
    expect(lobby.style.gridColumn).toBe('1 / span 9');
    expect(screen.getByTestId('channel-card-voice').style.gridRow).toBe('3 / span 2');
  });

  it('search that matches nothing says so', () => {
    render(<ServerDashboard />);
    fireEvent.change(screen.getByTestId('dashboard-search'), { target: { value: 'zzz' } });
    expect(screen.getByText('No channels found')).toBeTruthy();
  });

  it('a click selects a text card and a second click clears it; voice cards do not select', () => {
    render(<ServerDashboard />);
    fireEvent.click(screen.getByTestId('channel-card-lobby'));
    expect(store().activeChannelId).toBe('c2');
    fireEvent.click(screen.getByTestId('channel-card-lobby'));
    expect(store().activeChannelId).toBeNull();
    fireEvent.click(screen.getByTestId('channel-card-voice'));
    expect(store().activeChannelId).toBeNull();
  });

  it('a double click opens the channel full size', () => {
    render(<ServerDashboard />);
    fireEvent.doubleClick(screen.getByTestId('channel-card-general'));
    expect(store()).toMatchObject({ activeChannelId: 'c1', expandedChatMode: true });
    expect(screen.getByTestId('expanded-channel')).toBeTruthy();
  });

  it('cancel puts the list from before editing back; save sends the whole list once', async () => {
    render(<ServerDashboard />);
    act(() => useLayoutEditing.getState().begin());
    act(() => store().updateChannel('c1', { gridRow: 4, gridCol: 2 }));
    act(() => useLayoutEditing.getState().cancel());
    expect(store().channels[0]).toMatchObject({ gridRow: null, gridCol: null });
    act(() => useLayoutEditing.getState().begin());
    act(() => store().updateChannel('c1', { colSpan: 5 }));
    await act(() => useLayoutEditing.getState().save());
    expect(channelApi.saveLayout).toHaveBeenCalledTimes(1);
    const body = vi.mocked(channelApi.saveLayout).mock.calls[0]![1];
    expect(body.channels.map((c) => [c.id, c.colSpan])).toEqual([
      ['c1', 5],
      ['c2', 9],
      ['v1', null],
    ]);
    expect(useLayoutEditing.getState().editing).toBe(false);
  });

  it('switching servers while editing gives the copy back to the server it came from', () => {
    render(<ServerDashboard />);
    act(() => useLayoutEditing.getState().begin());
    act(() => store().updateChannel('c1', { gridRow: 7 }));
    act(() => store().setActiveServer('s2'));
    expect(useLayoutEditing.getState().editing).toBe(false);
    expect(store().channelsCache.s1?.[0]?.gridRow).toBeNull();
    expect(store().channels).toEqual([]);
  });
});
