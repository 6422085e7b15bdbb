import crypto from 'node:crypto';
import { afterEach, describe, expect, it } from 'vitest';
import { sharedBackends } from './harness.js';
import { openRedis, type RedisConnection } from '../src/storage/redis.js';
import { RedisPresenceState } from '../src/realtime/redisPresenceState.js';
import type { PresenceDelivery } from '../src/realtime/presenceState.js';

// The shared presence state of several service processes, each process played by its own Redis
// connections (as separate processes would have), against the real Redis of the cluster run.

const opened: RedisConnection[] = [];
const states: RedisPresenceState[] = [];

afterEach(async () => {
  for (const state of states.splice(0)) await state.stop();
  for (const redis of opened.splice(0)) await redis.close();
});

interface Process {
  state: RedisPresenceState;
  redis: RedisConnection;
  heard: { rooms: readonly string[]; event: string; args: unknown[] }[];
  gone: string[];
}

async function processOf(prefix: string): Promise<Process> {
  const redis = await openRedis(sharedBackends.redisUrl!, prefix);
  opened.push(redis);
  const heard: Process['heard'] = [];
  const deliver: PresenceDelivery = (rooms, event, ...args) => heard.push({ rooms, event, args });
  // A killed process's own timer keeps failing on its closed connection; nobody hears that.
  const state = new RedisPresenceState(redis, deliver, () => undefined, { aliveTtlMs: 300, refreshMs: 100 });
  const gone: string[] = [];
  state.start(async (userId) => void gone.push(userId));
  states.push(state);
  return { state, redis, heard, gone };
}

async function waitFor(check: () => boolean, what: string): Promise<void> {
  const started = Date.now();
  while (!check()) {
    if (Date.now() - started > 5000) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

describe.skipIf(!sharedBackends.redisUrl)('presence shared through Redis', () => {
  it('counts a user connections across processes and forgets the idle status with the last one', async () => {
    const prefix = `p_${crypto.randomBytes(4).toString('hex')}`;
    const [a, b] = await Promise.all([processOf(prefix), processOf(prefix)]);
    expect(await a.state.connected('u1', 'c1')).toBe(1);
    expect(await b.state.connected('u1', 'c2')).toBe(2);
    await b.state.setAutoStatus('u1', 'IDLE');
    await a.state.setActivity('u1', 'Valorant');
    expect(await a.state.autoStatus('u1')).toBe('IDLE');

    expect(await a.state.disconnected('u1', 'c1')).toEqual({ remaining: 1, hadActivity: false });
    expect(await a.state.autoStatus('u1')).toBe('IDLE');
    expect(await b.state.disconnected('u1', 'c2')).toEqual({ remaining: 0, hadActivity: true });
    expect(await a.state.autoStatus('u1')).toBeNull();
    expect(await a.state.connectionCount('u1')).toBe(0);
  });

  it('delivers announcements on every process in the order they were made', async () => {
    const prefix = `p_${crypto.randomBytes(4).toString('hex')}`;
    const [a, b] = await Promise.all([processOf(prefix), processOf(prefix)]);
    const statuses = ['ONLINE', 'IDLE', 'OFFLINE'] as const;
    for (const [i, status] of statuses.entries()) {
      const from = i % 2 === 0 ? a : b;
      await from.state.exclusive('u1', async () =>
        from.state.announce(['user:u1'], 'user:status', { userId: 'u1', status }),
      );
    }
    for (const p of [a, b]) {
      await waitFor(() => p.heard.length === 3, 'three announcements');
      expect(p.heard.map((h) => (h.args[0] as { status: string }).status)).toEqual([...statuses]);
      expect(p.heard[0]!.rooms).toEqual(['user:u1']);
    }
  });

  it('uncounts the connections of a process that died and reports the users left without one', async () => {
    const prefix = `p_${crypto.randomBytes(4).toString('hex')}`;
    const [dying, survivor] = await Promise.all([processOf(prefix), processOf(prefix)]);
    await dying.state.connected('lonely', 'c1');
    await dying.state.connected('shared', 'c2');
    await survivor.state.connected('shared', 'c3');

    // Killed: no goodbye, its liveness key just stops being refreshed.
    states.splice(states.indexOf(dying.state), 1);
    opened.splice(opened.indexOf(dying.redis), 1);
    dying.redis.client.destroy();
    dying.redis.subscriber.destroy();

    await waitFor(() => survivor.gone.includes('lonely'), 'the dead process reaped');
    expect(survivor.gone).toEqual(['lonely']);
    expect(await survivor.state.connectionCount('lonely')).toBe(0);
    expect(await survivor.state.connectionCount('shared')).toBe(1);
  });
});
