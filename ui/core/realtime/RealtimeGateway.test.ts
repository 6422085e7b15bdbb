// @vitest-environment node
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Server, type Socket as ServerSocket } from 'socket.io';
import { PRESENCE_HEARTBEAT_MS } from '@kavrim/contract';
import { clearTokens, getAccessToken, onAccessTokenChange, storeTokens } from '../api/tokens';
import { emitSignedIn, emitSignedOut, onSignedIn, onSignedOut } from '../auth/sessionEvents';
import { connectionOptions, RealtimeGateway, type HeartbeatClock } from './RealtimeGateway';
import { RealtimeSession } from './RealtimeSession';
import type { ResubscriptionSources } from './resubscribe';
import type { SessionDispatchTable } from './sessionDispatch';

/** A real Socket.IO server on a free port that records handshakes and client events. */
class TestServer {
  readonly io: Server;
  readonly handshakes: string[] = [];
  readonly events: { socketId: string; event: string; payload: unknown }[] = [];
  readonly refused = new Set<string>();
  url = '';
  private readonly http = http.createServer();

  constructor() {
    this.io = new Server(this.http);
    this.io.use((socket, next) => {
      const token = String((socket.handshake.auth as { token?: unknown }).token);
      this.handshakes.push(token);
      next(this.refused.has(token) ? new Error('Unauthorized') : undefined);
    });
    this.io.on('connection', (socket) => {
      socket.onAny((event: string, payload: unknown) => {
        if (event !== SYNC) this.events.push({ socketId: socket.id, event, payload });
      });
      socket.on(SYNC, (ack: () => void) => ack());
    });
  }

  async listen(): Promise<void> {
    await new Promise<void>((resolve) => this.http.listen(0, '127.0.0.1', resolve));
    this.url = `http://127.0.0.1:${(this.http.address() as AddressInfo).port}`;
  }

  sockets(): ServerSocket[] {
    return [...this.io.of('/').sockets.values()];
  }

  named(event: string): unknown[] {
    return this.events.filter((e) => e.event === event).map((e) => e.payload);
  }

  /** Drops every connection at the transport, as a network loss would. */
  dropAll(): void {
    for (const socket of this.sockets()) socket.conn.close();
  }

  async close(): Promise<void> {
    await new Promise<void>((resolve) => this.io.close(() => resolve()));
  }
}

/** Heartbeat timers that tests can count and fire. */
class ManualClock implements HeartbeatClock {
  readonly active = new Map<number, { run: () => void; ms: number }>();
  private next = 1;
  setInterval(run: () => void, ms: number): unknown {
    const handle = this.next++;
    this.active.set(handle, { run, ms });
    return handle;
  }
  clearInterval(handle: unknown): void {
    this.active.delete(handle as number);
  }
  fireAll(): void {
    for (const timer of [...this.active.values()]) timer.run();
  }
}

function waitFor(check: () => boolean, what: string, ms = 8000): Promise<void> {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const tick = (): void => {
      if (check()) return resolve();
      if (Date.now() - started > ms) return reject(new Error(`timed out waiting for ${what}`));
      setTimeout(tick, 10);
    };
    tick();
  });
}

const pause = (ms = 100): Promise<void> => new Promise((r) => setTimeout(r, ms));

const SYNC = 'test:sync';

/** Waits until the server has handled everything the gateway's connection sent before. */
async function synced(): Promise<void> {
  const socket = gateway.current()!;
  await (socket.timeout(5000).emitWithAck as (event: string) => Promise<void>)(SYNC);
}

let server: TestServer;
let clock: ManualClock;
let gateway: RealtimeGateway;

beforeEach(async () => {
  server = new TestServer();
  await server.listen();
  clock = new ManualClock();
  storeTokens('token-alice', 'refresh-alice');
  gateway = new RealtimeGateway({ endpoint: () => server.url, getToken: getAccessToken, clock });
});

afterEach(async () => {
  gateway.teardown();
  clearTokens();
  await server.close();
});

describe('connection parameters', () => {
  it('are the ones the service expects', () => {
    expect(connectionOptions('t')).toEqual({
      auth: { token: 't' },
      transports: ['websocket', 'polling'],
      tryAllTransports: false,
      reconnection: true,
      reconnectionAttempts: Infinity,
      reconnectionDelay: 1000,
      reconnectionDelayMax: 5000,
      randomizationFactor: 0.5,
      timeout: 20_000,
      autoConnect: true,
      forceNew: true,
    });
  });
});

describe('RealtimeGateway against a real Socket.IO server', () => {
  it('gives every caller the same connection, including while it is still connecting', async () => {
    const first = gateway.ensureConnected();
    const second = gateway.ensureConnected();
    expect(second).toBe(first);
    await waitFor(() => first.connected, 'connect');
    expect(gateway.ensureConnected()).toBe(first);
    expect(gateway.current()).toBe(first);
    await pause();
    expect(server.sockets()).toHaveLength(1);
    expect(server.handshakes).toEqual(['token-alice']);
    expect(first.io.engine.transport.name).toBe('websocket');
  });

  it('joins a channel for its first holder and leaves it after the last one lets go', async () => {
    const socket = gateway.ensureConnected();
    await waitFor(() => socket.connected, 'connect');
    const dashboard = {};
    const channelView = {};
    gateway.joinChannel('c1', dashboard);
    gateway.joinChannel('c1', channelView);
    gateway.joinChannel('c1', channelView);
    gateway.joinChannel('c2', dashboard);
    gateway.leaveChannel('c1', dashboard);
    gateway.leaveChannel('c1', {});
    await synced();
    expect(server.named('channel:join')).toEqual([{ channelId: 'c1' }, { channelId: 'c2' }]);
    expect(server.named('channel:leave')).toEqual([]);
    gateway.leaveChannel('c1', channelView);
    gateway.leaveChannel('c1', channelView);
    await synced();
    expect(server.named('channel:leave')).toEqual([{ channelId: 'c1' }]);
  });

  it('sends room and typing signals, and drops them silently without a connection', async () => {
    gateway.joinDmChannel('lost');
    gateway.sendTyping('lost');
    expect(gateway.current()).toBeNull();
    const socket = gateway.ensureConnected();
    await waitFor(() => socket.connected, 'connect');
    gateway.joinDmChannel('d1');
    gateway.sendTyping('c1');
    gateway.stopTyping('c1');
    gateway.leaveDmChannel('d1');
    await synced();
    expect(server.events.map((e) => [e.event, e.payload])).toEqual([
      ['dm:join', { dmChannelId: 'd1' }],
      ['typing:start', { channelId: 'c1' }],
      ['typing:stop', { channelId: 'c1' }],
      ['dm:leave', { dmChannelId: 'd1' }],
    ]);
  });

  it('hands pushed events to every handler registered, before or after connecting, until removed', async () => {
    const got: string[] = [];
    const early = (p: { userId: string }): void => void got.push(`early:${p.userId}`);
    const late = (p: { userId: string }): void => void got.push(`late:${p.userId}`);
    gateway.on('friend:removed', early);
    gateway.on('friend:removed', early);
    const socket = gateway.ensureConnected();
    await waitFor(() => socket.connected, 'connect');
    gateway.on('friend:removed', late);
    server.io.emit('friend:removed', { userId: 'u1' });
    await waitFor(() => got.length === 2, 'first delivery');
    gateway.off('friend:removed', early);
    server.io.emit('friend:removed', { userId: 'u2' });
    await waitFor(() => got.length === 3, 'second delivery');
    expect(got).toEqual(['early:u1', 'late:u1', 'late:u2']);
  });

  it('after a drop reconnects, runs the connect listeners, re-joins the active rooms and keeps one heartbeat', async () => {
    const sources: ResubscriptionSources = {
      activeChannelId: () => 'c-active',
      activeDmChannelId: () => 'd-active',
      rejoinVoice: async () => {
        throw new Error('voice service down');
      },
      mediaChannelIds: () => ['v1', 'v2'],
      refreshParticipants: async (id) => {
        refreshed.push(id);
        if (id === 'v1') throw new Error('no participants for v1');
      },
    };
    const refreshed: string[] = [];
    const session = new RealtimeSession(
      gateway,
      routesFor([], () => undefined),
      sources,
      signals(),
    );
    session.start();
    const socket = gateway.current()!;
    await waitFor(() => socket.connected, 'connect');
    await waitFor(() => refreshed.length === 2, 'first resubscription');
    expect(clock.active.size).toBe(1);

    for (let drop = 1; drop <= 2; drop += 1) {
      // The joins of this connection must reach the server before it is dropped, or they die with it.
      await synced();
      const before = server.sockets()[0]!.id;
      server.dropAll();
      await waitFor(() => !socket.connected, 'disconnect');
      expect(clock.active.size).toBe(0);
      await waitFor(() => socket.connected && server.sockets()[0]?.id !== before, 'reconnect');
      await waitFor(() => refreshed.length === 2 * (drop + 1), 'resubscription');
      expect(clock.active.size).toBe(1);
    }
    await synced();
    expect(server.named('channel:join')).toEqual(Array(3).fill({ channelId: 'c-active' }));
    expect(server.named('dm:join')).toEqual(Array(3).fill({ dmChannelId: 'd-active' }));
    expect(refreshed).toEqual(['v1', 'v2', 'v1', 'v2', 'v1', 'v2']);

    const timer = [...clock.active.values()][0]!;
    expect(timer.ms).toBe(PRESENCE_HEARTBEAT_MS);
    clock.fireAll();
    await synced();
    expect(server.named('presence:heartbeat')).toHaveLength(1);
    session.end();
  });

  it('stops the heartbeat and forgets the connection on teardown', async () => {
    const socket = gateway.ensureConnected();
    await waitFor(() => socket.connected, 'connect');
    expect(clock.active.size).toBe(1);
    gateway.teardown();
    expect(clock.active.size).toBe(0);
    expect(gateway.current()).toBeNull();
    await waitFor(() => server.sockets().length === 0, 'server-side disconnect');
    const next = gateway.ensureConnected();
    expect(next).not.toBe(socket);
    await waitFor(() => next.connected, 'fresh connection');
  });
});

function signals() {
  return { onSignedIn, onSignedOut, onAccessTokenChange, isSignedIn: () => getAccessToken() !== null };
}

describe('tokens across the session', () => {
  let session: RealtimeSession;

  beforeEach(() => {
    session = new RealtimeSession(
      gateway,
      routesFor([], () => undefined),
      noSources,
      signals(),
    );
    session.install();
  });

  afterEach(() => {
    session.end();
    session.uninstall();
  });

  it('presents the refreshed token at the next handshake and keeps the live connection', async () => {
    session.start();
    const socket = gateway.current()!;
    await waitFor(() => socket.connected, 'connect');
    const live = server.sockets()[0]!.id;
    storeTokens('token-alice-2', 'refresh-alice-2');
    await pause();
    expect(server.sockets()[0]!.id).toBe(live);
    server.dropAll();
    await waitFor(() => server.handshakes.length === 2, 'reconnect handshake');
    expect(server.handshakes).toEqual(['token-alice', 'token-alice-2']);
  });

  it('after a refused handshake waits for a new token, then connects with it', async () => {
    server.refused.add('token-alice');
    session.start();
    const socket = gateway.current()!;
    await waitFor(() => server.handshakes.length === 1, 'refused handshake');
    await pause(300);
    expect(socket.connected).toBe(false);
    expect(socket.active).toBe(false);
    expect(server.handshakes).toEqual(['token-alice']);
    storeTokens('token-alice-2', 'refresh-alice-2');
    await waitFor(() => socket.connected, 'connect with the refreshed token');
    expect(server.handshakes).toEqual(['token-alice', 'token-alice-2']);
  });

  it('after a refused handshake retries at once when a newer token is already stored', async () => {
    let stored = 'token-stale';
    const own = new RealtimeGateway({ endpoint: () => server.url, getToken: () => stored, clock });
    server.refused.add('token-stale');
    const socket = own.ensureConnected();
    // A refresh lands while the handshake is under way, without reaching the gateway.
    stored = 'token-fresh';
    await waitFor(() => socket.connected, 'connect with the stored token');
    expect(server.handshakes).toEqual(['token-stale', 'token-fresh']);
    own.teardown();
  });

  it('signing out closes the connection; signing in as someone else opens a new one with their token', async () => {
    session.start();
    const first = gateway.current()!;
    await waitFor(() => first.connected, 'connect');
    expect(session.isDispatching).toBe(true);

    clearTokens();
    emitSignedOut();
    expect(gateway.current()).toBeNull();
    expect(session.isDispatching).toBe(false);
    expect(first.connected).toBe(false);
    await waitFor(() => server.sockets().length === 0, 'server-side disconnect');

    storeTokens('token-bob', 'refresh-bob');
    emitSignedIn({ id: 'bob' } as never);
    const second = gateway.current();
    expect(second).not.toBeNull();
    expect(second).not.toBe(first);
    await waitFor(() => second!.connected, 'connect as bob');
    expect(server.handshakes).toEqual(['token-alice', 'token-bob']);
    expect(server.sockets()).toHaveLength(1);

    // The main layout of the new session registers the table again, once.
    session.start();
    session.start();
    expect(session.isDispatching).toBe(true);
  });
});

describe('session dispatch', () => {
  it('routes every pushed event to its route exactly once per arrival, however often the layout starts', async () => {
    const counts = new Map<string, number>();
    const events = ['message:new', 'user:status', 'friend:removed', 'board:vote_updated'];
    const table = routesFor(events, (event) => counts.set(event, (counts.get(event) ?? 0) + 1));
    const session = new RealtimeSession(gateway, table, noSources, signals());
    session.start();
    session.start();
    const socket = gateway.current()!;
    await waitFor(() => socket.connected, 'connect');
    for (const event of events) (server.io.emit as (ev: string, p: unknown) => void)(event, { id: 'x' });
    await waitFor(() => counts.size === events.length, 'every event');
    await pause();
    expect([...counts.values()].every((n) => n === 1)).toBe(true);
    session.end();
  });

  it('keeps routing after one handler throws, naming its owner in the log', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const got: string[] = [];
    const table = routesFor(['friend:removed', 'user:status'], (event) => {
      got.push(event);
      if (event === 'friend:removed') throw new Error('store fault');
    });
    const session = new RealtimeSession(gateway, table, noSources, signals());
    session.start();
    const socket = gateway.current()!;
    await waitFor(() => socket.connected, 'connect');
    server.io.emit('friend:removed', { userId: 'u1' });
    server.io.emit('user:status', { userId: 'u1', status: 'IDLE' });
    await waitFor(() => got.length === 2, 'both events');
    expect(String(logged.mock.calls[0]?.[0])).toBe('realtime event friend:removed failed in test');
    logged.mockRestore();
    session.end();
  });
});

/** A dispatch table for some events (the session registers whatever the table names). */
function routesFor(events: string[], handle: (event: string) => void): SessionDispatchTable {
  return Object.fromEntries(
    events.map((event) => [event, { owner: 'test', handle: () => handle(event) }]),
  ) as unknown as SessionDispatchTable;
}

const noSources: ResubscriptionSources = {
  activeChannelId: () => null,
  activeDmChannelId: () => null,
  rejoinVoice: async () => undefined,
  mediaChannelIds: () => [],
  refreshParticipants: async () => undefined,
};
