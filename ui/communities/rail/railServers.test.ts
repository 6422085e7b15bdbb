import { beforeEach, describe, expect, it } from 'vitest';
import { server } from '../model/testRecords';
import { useServerStore } from '../store/ServerStore';
import { railServersOf } from './railServers';

const store = () => useServerStore.getState();
const rail = () => railServersOf(store().servers, store().serverUnreadCounts);

beforeEach(() => store().reset());

describe('rail feed', () => {
  it('hands the rail every server with its member count, unread count and icon URL', () => {
    store().setServers([
      server('a', { memberCount: 12, iconUrl: '/uploads/icons/a.png' }),
      server('b', { iconUrl: 'https://cdn.example/b.png' }),
    ]);
    for (let i = 0; i < 120; i += 1) store().incrementUnread('c1', 'a');
    expect(rail()).toEqual([
      { id: 'a', name: 'a', iconUrl: `${window.location.origin}/icons/a.png`, memberCount: 12, unreadCount: 120 },
      { id: 'b', name: 'b', iconUrl: 'https://cdn.example/b.png', memberCount: 1, unreadCount: 0 },
    ]);
  });

  it('a joined server comes last, a left one goes, and selecting clears a server count', () => {
    store().setServers([server('a'), server('b')]);
    store().incrementUnread('c1', 'b');
    store().addServer(server('new'));
    store().removeServer('a');
    expect(rail().map((s) => [s.id, s.unreadCount])).toEqual([
      ['b', 1],
      ['new', 0],
    ]);
    store().clearServerUnread('b');
    expect(rail()[0]?.unreadCount).toBe(0);
  });
});
