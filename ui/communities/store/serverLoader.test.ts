import { beforeEach, describe, expect, it } from 'vitest';
import { channel, category, member } from '../model/testRecords';
import { ServerLoader, type LoaderApi } from './serverLoader';
import { useServerStore } from './ServerStore';

const store = () => useServerStore.getState();

/** An API whose answers the test releases by hand, recording the order of the calls. */
function controlledApi() {
  const calls: string[] = [];
  const pending = new Map<string, { resolve(v: unknown): void; reject(e: unknown): void }>();
  const call =
    (name: string) =>
    (serverId?: string): Promise<never> => {
      const key = `${name}:${serverId ?? ''}`;
      calls.push(key);
      return new Promise((resolve, reject) => pending.set(key, { resolve: resolve as (v: unknown) => void, reject }));
    };
  const api = {
    myServers: call('servers'),
    members: call('members'),
    channels: call('channels'),
    categories: call('categories'),
    voiceParticipants: call('voice'),
  } as unknown as LoaderApi;
  const settle = async (key: string, value: unknown, fail = false) => {
    const p = pending.get(key);
    if (!p) throw new Error(`no pending ${key} (calls: ${calls.join(', ')})`);
    pending.delete(key);
    if (fail) p.reject(new Error('refused'));
    else p.resolve(value);
    await new Promise((r) => setTimeout(r, 0));
  };
  return { api, calls, settle };
}

beforeEach(() => store().reset());

describe('server loading order', () => {
  it('loads categories at once, channels after members, then picks the first text channel and the rosters', async () => {
    const { api, calls, settle } = controlledApi();
    const loader = new ServerLoader(api);
    store().setActiveServer('A');
    const done = loader.activeServerChanged('A');
    expect(calls).toEqual(['categories:A', 'members:A']);
    await settle('members:A', [], true);
    expect(calls).toEqual(['categories:A', 'members:A', 'channels:A']);
    await settle('channels:A', [channel('v', { type: 'VOICE' }), channel('t1'), channel('t2')]);
    expect(store()).toMatchObject({ activeChannelId: 't1', channelsLoading: false });
    await settle('voice:A', { v: ['u1'] });
    await settle('categories:A', [category('k', 0)]);
    await done;
    expect(store().voiceChannelParticipants).toEqual({ v: ['u1'] });
    expect(store().categories.map((c) => c.id)).toEqual(['k']);
  });

  it('only refreshes voice rosters when the last loaded server is selected again', async () => {
    const { api, calls, settle } = controlledApi();
    const loader = new ServerLoader(api);
    store().setActiveServer('A');
    const first = loader.activeServerChanged('A');
    await settle('members:A', [member('u1')]);
    await settle('channels:A', []);
    await settle('voice:A', {});
    await settle('categories:A', []);
    await first;
    calls.length = 0;
    const again = loader.activeServerChanged('A');
    await settle('voice:A', {});
    await again;
    expect(calls).toEqual(['voice:A']);
  });

  it('keeps answers for a server left behind out of the new server', async () => {
    const { api, settle } = controlledApi();
    const loader = new ServerLoader(api);
    store().setActiveServer('A');
    void loader.activeServerChanged('A');
    store().setActiveServer('B');
    void loader.activeServerChanged('B');
    await settle('members:A', [member('a-user')]);
    await settle('channels:A', [channel('a1')]);
    expect(store().members).toEqual([]);
    expect(store().channels).toEqual([]);
    expect(store().channelsLoading).toBe(true);
    expect(store().channelsCache.A?.map((c) => c.id)).toEqual(['a1']);
  });

  it('a failed server list keeps the servers the store had', async () => {
    const { api, settle } = controlledApi();
    const loader = new ServerLoader(api);
    store().setServers([{ id: 'A', name: 'A' } as never]);
    const done = loader.loadServers();
    await settle('servers:', null, true);
    await done;
    expect(store().servers.map((s) => s.id)).toEqual(['A']);
  });
});
