import { beforeEach, describe, expect, it } from 'vitest';
import { channel, category, member, server } from '../model/testRecords';
import { serverEventHandlers as on } from './serverEvents';
import { useServerStore } from './ServerStore';

const store = () => useServerStore.getState();

beforeEach(() => store().reset());

describe('ServerStore', () => {
  it('shows a server visited before from its cache at once, without the loading state', () => {
    store().setServers([server('A'), server('B')]);
    store().setActiveServer('A');
    expect(store().channelsLoading).toBe(true);
    store().setChannels([channel('a1')]);
    store().setMembers([member('u1')]);
    store().setCategories([category('ca', 0)]);
    store().setActiveServer('B');
    expect(store()).toMatchObject({ channels: [], members: [], categories: [], channelsLoading: true });
    store().setActiveServer('A');
    expect(store().channelsLoading).toBe(false);
    expect(store().channels.map((c) => c.id)).toEqual(['a1']);
    expect(store().members.map((m) => m.userId)).toEqual(['u1']);
    expect(store().categories.map((c) => c.id)).toEqual(['ca']);
  });

  it('selecting the active server again only clears the channel selection and expanded mode', () => {
    store().setActiveServer('A');
    store().setChannels([channel('a1')]);
    store().setActiveChannel('a1');
    store().setExpandedChatMode(true);
    store().setActiveServer('A');
    expect(store()).toMatchObject({ activeChannelId: null, expandedChatMode: false, channels: [channel('a1')] });
  });

  it('removing the active server clears it and its caches', () => {
    store().setServers([server('A'), server('B')]);
    store().setActiveServer('A');
    store().setChannels([channel('a1')]);
    store().setActiveServer('B');
    store().setActiveServer('A');
    store().removeServer('A');
    expect(store().activeServerId).toBeNull();
    expect(store().servers.map((s) => s.id)).toEqual(['B']);
    expect(store().channelsCache).not.toHaveProperty('A');
  });

  it('adds a server once', () => {
    store().addServer(server('A'));
    store().addServer(server('A', { name: 'again' }));
    expect(store().servers).toHaveLength(1);
  });

  it('counts unread messages per channel and server; opening a channel clears its count only', () => {
    store().incrementUnread('c1', 'A');
    store().incrementUnread('c1', 'A');
    store().incrementUnread('c2');
    store().setActiveChannel('c1');
    expect(store().unreadCounts).toEqual({ c2: 1 });
    expect(store().serverUnreadCounts).toEqual({ A: 2 });
    store().clearServerUnread('A');
    expect(store().serverUnreadCounts).toEqual({});
  });

  it('a late answer for a server no longer active lands in its cache', () => {
    store().setActiveServer('A');
    store().setActiveServer('B');
    store().setChannelsFor('A', [channel('a1')]);
    expect(store().channels).toEqual([]);
    expect(store().channelsCache.A?.map((c) => c.id)).toEqual(['a1']);
  });

  it('updates presence in the active member list and every cached one', () => {
    store().setActiveServer('A');
    store().setMembers([member('u1'), member('u2')]);
    store().setActiveServer('B');
    store().setMembers([member('u1')]);
    on['user:status']({ userId: 'u1', status: 'IDLE' });
    on['user:activity']({ userId: 'u1', activity: 'Chess', details: null });
    expect(store().members[0]?.user.status).toBe('IDLE');
    expect(store().membersCache.A?.[0]?.user).toMatchObject({ status: 'IDLE', currentActivity: 'Chess' });
    expect(store().membersCache.A?.[1]?.user.status).toBe('ONLINE');
  });
});

describe('server events', () => {
  beforeEach(() => {
    store().setActiveServer('A');
    store().setChannels([channel('a1'), channel('a2', { categoryId: 'k' })]);
    store().setCategories([category('k', 0)]);
  });

  it('lists a channel the user created once when the event for it arrives', () => {
    store().addChannel(channel('n'));
    on['server:channel_created']({ serverId: 'A', channel: channel('n') });
    expect(store().channels.map((c) => c.id)).toEqual(['a1', 'a2', 'n']);
  });

  it('changes a server that is not active only through an existing cache', () => {
    on['server:channel_created']({ serverId: 'Z', channel: channel('z1', { serverId: 'Z' }) });
    expect(store().channelsCache).not.toHaveProperty('Z');
    store().setActiveServer('B');
    on['server:channel_created']({ serverId: 'A', channel: channel('a3') });
    on['server:channel_updated']({ serverId: 'A', channel: { id: 'a1', name: 'renamed' } });
    on['server:channel_deleted']({ serverId: 'A', channelId: 'a2' });
    expect(store().channels).toEqual([]);
    expect(store().channelsCache.A?.map((c) => [c.id, c.name])).toEqual([
      ['a1', 'renamed'],
      ['a3', 'a3'],
    ]);
  });

  it('moves a channel to the uncategorised group when a reorder carries categoryId null', () => {
    on['server:channels_reordered']({ serverId: 'A', updates: [{ id: 'a2', position: 3, categoryId: null }] });
    expect(store().channels[1]).toMatchObject({ position: 3, categoryId: null });
  });

  it('leaves the channels of a deleted category uncategorised, active or cached', () => {
    on['server:category_deleted']({ serverId: 'A', categoryId: 'k' });
    expect(store().categories).toEqual([]);
    expect(store().channels[1]?.categoryId).toBeNull();
    store().setActiveServer('B');
    store().setActiveServer('A');
    store().setCategories([category('k2', 0)]);
    store().setChannels([channel('x', { categoryId: 'k2' })]);
    store().setActiveServer('B');
    on['server:category_deleted']({ serverId: 'A', categoryId: 'k2' });
    expect(store().channelsCache.A?.[0]?.categoryId).toBeNull();
    expect(store().categoriesCache.A).toEqual([]);
  });

  it('adds a category once and merges updates', () => {
    on['server:category_created']({ serverId: 'A', category: category('k', 5) });
    on['server:category_updated']({ serverId: 'A', category: { id: 'k', name: 'Oyun' } });
    expect(store().categories).toEqual([category('k', 0, { name: 'Oyun' })]);
  });

  it('ignores malformed payloads', () => {
    const before = store().channels;
    on['server:channel_created']({ serverId: 'A', channel: null as never });
    on['server:channels_reordered']({ serverId: 'A', updates: 'x' as never });
    on['server:channel_deleted']({ serverId: 7 as never, channelId: 'a1' });
    expect(store().channels).toBe(before);
  });

  it('deleting the open channel clears the selection', () => {
    store().setActiveChannel('a1');
    on['server:channel_deleted']({ serverId: 'A', channelId: 'a1' });
    expect(store().activeChannelId).toBeNull();
  });
});
