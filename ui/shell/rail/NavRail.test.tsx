import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../core/i18n';
import { useSettingsStore } from '../../core/settings';
import { fillShellSlots, resetShellSlots, type RailServer, type ShellSelection } from '../slots';
import { NavRail } from './NavRail';

// jsdom has no PointerEvent; a MouseEvent carries the fields the rail reads.
if (typeof window.PointerEvent === 'undefined') {
  class PointerEventShim extends MouseEvent {
    readonly pointerId: number;
    constructor(type: string, init: PointerEventInit = {}) {
      super(type, init);
      this.pointerId = init.pointerId ?? 0;
    }
  }
  window.PointerEvent = PointerEventShim as unknown as typeof PointerEvent;
}

// The quoted Turkish labels ("Mağaza", "{count} üye", ...) are what these cases read.
beforeAll(() => initI18n('tr'));

const servers: RailServer[] = [
  { id: 'a', name: 'Alpha', iconUrl: null, memberCount: 12, unreadCount: 0 },
  { id: 'b', name: 'bravo', iconUrl: null, memberCount: 3, unreadCount: 150 },
  { id: 'c', name: 'Charlie', iconUrl: null, memberCount: 1, unreadCount: 7 },
];

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

let selection: ShellSelection;
const actions = {
  selectServer: vi.fn(),
  clearActiveServer: vi.fn(),
  clearActiveConversation: vi.fn(),
  openConversation: vi.fn(),
  openCreateServer: vi.fn(),
};

function renderRail(path = '/') {
  fillShellSlots({
    useRailServers: () => servers,
    useSelection: () => selection,
    useUnreadConversations: () => [
      { id: 'd1', avatarUrl: null, name: 'Ada', lastMessage: 'selam nasılsın bugün' },
      { id: 'd2', avatarUrl: 'https://cdn.example/a.png', name: 'Bob', lastMessage: null },
      { id: 'd3', avatarUrl: null, name: 'C', lastMessage: 'x' },
      { id: 'd4', avatarUrl: null, name: 'D', lastMessage: 'y' },
      { id: 'd5', avatarUrl: null, name: 'E', lastMessage: 'z' },
    ],
    actions,
  });
  render(
    <MemoryRouter initialEntries={[path]}>
      <NavRail />
      <Where />
    </MemoryRouter>,
  );
}

const railServerIds = () =>
  Array.from(document.querySelectorAll('[data-server-id]')).map((el) => el.getAttribute('data-server-id'));

/** Lays the server buttons out 56 px apart, as the rail draws them. */
function layOut() {
  document.querySelectorAll('.rail-servers .rail-item').forEach((el, i) => {
    el.getBoundingClientRect = () => ({ top: i * 56, height: 48, bottom: i * 56 + 48 }) as DOMRect;
  });
}

beforeEach(() => {
  selection = {
    activeServerId: null,
    activeConversationId: null,
    activeConversationMemberCount: 0,
    viewingConnectedVoiceRoom: false,
  };
  useSettingsStore.setState({ sidebarServerOrder: [], soundEnabled: false });
  Object.values(actions).forEach((a) => a.mockReset());
});
afterEach(() => {
  cleanup();
  resetShellSlots();
  vi.useRealTimers();
});

describe('navigation rail', () => {
  it('lists servers in the stored order with letters and capped badges', () => {
    useSettingsStore.setState({ sidebarServerOrder: ['c', 'gone', 'a'] });
    renderRail();
    expect(railServerIds()).toEqual(['c', 'a', 'b']);
    expect(screen.getByRole('button', { name: 'bravo' }).textContent).toBe('B');
    expect(screen.getByText('99+')).toBeTruthy();
    expect(screen.getByText('7')).toBeTruthy();
  });

  it('selecting a server makes it active, clears the conversation and goes to /channels', () => {
    renderRail('/shop');
    fireEvent.click(screen.getByRole('button', { name: 'Charlie' }));
    expect(actions.selectServer).toHaveBeenCalledWith('c');
    expect(actions.clearActiveConversation).toHaveBeenCalled();
    expect(screen.getByTestId('where').textContent).toBe('/channels');
  });

  it('dragging a server past 5 px reorders and stores the order without selecting', () => {
    renderRail();
    layOut();
    const alpha = screen.getByRole('button', { name: 'Alpha' });
    fireEvent.pointerDown(alpha, { button: 0, clientY: 20, pointerId: 1 });
    fireEvent.pointerMove(alpha, { clientY: 23, pointerId: 1 });
    expect(document.querySelector('.dragging')).toBeNull();
    fireEvent.pointerMove(alpha, { clientY: 150, pointerId: 1 });
    expect(document.querySelector('.dragging')).not.toBeNull();
    fireEvent.pointerUp(alpha, { clientY: 150, pointerId: 1 });
    fireEvent.click(alpha);
    expect(useSettingsStore.getState().sidebarServerOrder).toEqual(['b', 'c', 'a']);
    expect(actions.selectServer).not.toHaveBeenCalled();
    expect(railServerIds()).toEqual(['b', 'c', 'a']);
  });

  it('shows the hover card with the member count after 500 ms', () => {
    vi.useFakeTimers();
    renderRail();
    fireEvent.mouseEnter(screen.getByRole('button', { name: 'Alpha' }).parentElement!);
    act(() => vi.advanceTimersByTime(499));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole('tooltip').textContent).toBe('Alpha12 üye');
    fireEvent.mouseLeave(screen.getByRole('button', { name: 'Alpha' }).parentElement!);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('shows at most four unread conversation shortcuts and opens one at "/"', () => {
    renderRail('/lfg');
    expect(screen.queryByRole('button', { name: 'E' })).toBeNull();
    const ada = screen.getByRole('button', { name: 'Ada' });
    expect(ada.textContent).toBe('?selam nası…');
    expect(screen.getByRole('button', { name: 'Bob' }).textContent).toBe('...');
    fireEvent.click(ada);
    expect(actions.clearActiveServer).toHaveBeenCalled();
    expect(actions.openConversation).toHaveBeenCalledWith('d1');
    expect(screen.getByTestId('where').textContent).toBe('/');
  });

  it.each([
    ['/', null, true],
    ['/friends', null, true],
    ['/channels', null, false],
    ['/', 'a', false],
  ])('at %s with active server %s the home button is active: %s', (path, activeServerId, active) => {
    selection = { ...selection, activeServerId };
    renderRail(path);
    expect(screen.getByTestId('rail-home').getAttribute('aria-current') === 'page').toBe(active);
  });

  it('page buttons highlight on their path and go there clearing server and conversation', () => {
    renderRail('/stars');
    expect(screen.getByRole('button', { name: 'River' }).getAttribute('aria-current')).toBe('page');
    fireEvent.click(screen.getByRole('button', { name: 'Mağaza' }));
    expect(screen.getByTestId('where').textContent).toBe('/shop');
    expect(actions.clearActiveServer).toHaveBeenCalled();
    expect(actions.clearActiveConversation).toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('rail-create-server'));
    expect(actions.openCreateServer).toHaveBeenCalled();
  });
});
