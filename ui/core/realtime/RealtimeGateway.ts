import { io, type ManagerOptions, type Socket, type SocketOptions } from 'socket.io-client';
import {
  PRESENCE_HEARTBEAT_MS,
  type ClientEventName,
  type ClientToServerEvents,
  type RealtimeHandshakeAuth,
  type ServerEventName,
  type ServerToClientEvents,
} from '@kavrim/contract';
import { createSignal } from '../signal';

export type RealtimeSocket = Socket<ServerToClientEvents, ClientToServerEvents>;

/** Timers the heartbeat runs on; tests hand in their own to count and fire them. */
export interface HeartbeatClock {
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface GatewayDeps {
  /** The service's origin; the realtime endpoint shares it with the REST API. */
  endpoint(): string;
  /** The current access token, or null when signed out. */
  getToken(): string | null;
  clock?: HeartbeatClock;
  connect?(url: string, options: Partial<ManagerOptions & SocketOptions>): RealtimeSocket;
}

/** The connection settings the service expects every client to use. */
export function connectionOptions(token: string | null): Partial<ManagerOptions & SocketOptions> {
  const auth: RealtimeHandshakeAuth = { token: token ?? '' };
  return {
    auth: { ...auth },
    transports: ['websocket', 'polling'],
    // Every attempt starts over with WebSocket instead of settling for long polling.
    tryAllTransports: false,
    reconnection: true,
    reconnectionAttempts: Infinity,
    reconnectionDelay: 1000,
    reconnectionDelayMax: 5000,
    randomizationFactor: 0.5,
    timeout: 20_000,
    autoConnect: true,
    // A connection created after a teardown must not reuse the closed manager of the previous session.
    forceNew: true,
  };
}

const systemClock: HeartbeatClock = {
  setInterval: (run, ms) => setInterval(run, ms),
  clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
};

type AnyHandler = (...args: never[]) => void;
type UntypedOn = (event: string, handler: AnyHandler) => void;

/**
 * The client's one live connection to the service. Views and stores never touch the socket: they
 * hold channel rooms, send signals and listen through this object, which also keeps the handshake
 * token current and the presence heartbeat running while connected.
 *
 * After the service refuses a handshake (expired or invalid token) the connection stays down until
 * a usable token exists: at once when a newer token is already stored, otherwise as soon as the next
 * token arrives (a refresh by the REST client or a new sign-in) through `handOverToken`.
 */
export class RealtimeGateway {
  private socket: RealtimeSocket | null = null;
  private heartbeat: unknown = null;
  private readonly connected = createSignal('realtime connect');
  private readonly channelHolders = new Map<string, Set<unknown>>();
  private readonly handlers = new Map<ServerEventName, Set<AnyHandler>>();
  private readonly clock: HeartbeatClock;

  constructor(private readonly deps: GatewayDeps) {
    this.clock = deps.clock ?? systemClock;
  }

  /** The connection, created and connecting when there was none. */
  ensureConnected(): RealtimeSocket {
    const existing = this.socket;
    if (existing) {
      if (existing.connected || existing.active) return existing;
      existing.auth = { token: this.deps.getToken() ?? '' };
      existing.connect();
      return existing;
    }
    const connect = this.deps.connect ?? ((url, options) => io(url, options) as RealtimeSocket);
    const socket = connect(this.deps.endpoint(), connectionOptions(this.deps.getToken()));
    this.socket = socket;
    socket.on('connect', this.onConnect);
    socket.on('disconnect', this.onDisconnect);
    socket.on('connect_error', this.onConnectError);
    for (const [event, set] of this.handlers) {
      for (const handler of set) (socket.on as UntypedOn)(event, handler);
    }
    return socket;
  }

  current(): RealtimeSocket | null {
    return this.socket;
  }

  /** Runs `listener` on every successful connection, first and reconnections alike. */
  addConnectListener(listener: () => void): () => void {
    return this.connected.subscribe(listener);
  }

  /** Ends the connection for good (sign-out, failed restore); the next `ensureConnected` starts afresh. */
  teardown(): void {
    this.stopHeartbeat();
    this.channelHolders.clear();
    const socket = this.socket;
    if (!socket) return;
    this.socket = null;
    socket.off('connect', this.onConnect);
    socket.off('disconnect', this.onDisconnect);
    socket.off('connect_error', this.onConnectError);
    for (const [event, set] of this.handlers) {
      for (const handler of set) socket.off(event, handler as never);
    }
    socket.disconnect();
  }

  /** A fresh access token for the next handshake; the live connection keeps its own. */
  handOverToken(token: string | null): void {
    const socket = this.socket;
    if (!socket || !token) return;
    socket.auth = { token };
    // A connection refused for its token waits for exactly this.
    if (!socket.connected && !socket.active) socket.connect();
  }

  joinChannel(channelId: string, holder: unknown): void {
    let holders = this.channelHolders.get(channelId);
    if (!holders) {
      holders = new Set();
      this.channelHolders.set(channelId, holders);
    }
    if (holders.has(holder)) return;
    holders.add(holder);
    if (holders.size === 1) this.emit('channel:join', { channelId });
  }

  /** Channel rooms some view holds now. */
  heldChannelIds(): string[] {
    return [...this.channelHolders.keys()];
  }

  leaveChannel(channelId: string, holder: unknown): void {
    const holders = this.channelHolders.get(channelId);
    if (!holders?.delete(holder)) return;
    if (holders.size > 0) return;
    this.channelHolders.delete(channelId);
    this.emit('channel:leave', { channelId });
  }

  joinDmChannel(dmChannelId: string): void {
    this.emit('dm:join', { dmChannelId });
  }

  leaveDmChannel(dmChannelId: string): void {
    this.emit('dm:leave', { dmChannelId });
  }

  sendTyping(channelId: string): void {
    this.emit('typing:start', { channelId });
  }

  stopTyping(channelId: string): void {
    this.emit('typing:stop', { channelId });
  }

  /** Listens to a pushed event, on this and every later connection, until `off`. */
  on<E extends ServerEventName>(event: E, handler: ServerToClientEvents[E]): void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
    }
    if (set.has(handler)) return;
    set.add(handler);
    if (this.socket) (this.socket.on as UntypedOn)(event, handler);
  }

  off<E extends ServerEventName>(event: E, handler: ServerToClientEvents[E]): void {
    if (!this.handlers.get(event)?.delete(handler)) return;
    this.socket?.off(event, handler as never);
  }

  /** Sends an event; without a connection it is dropped, while one reconnects it is buffered. */
  emit<E extends ClientEventName>(event: E, ...args: Parameters<ClientToServerEvents[E]>): void {
    this.socket?.emit(event, ...args);
  }

  private readonly onConnect = (): void => {
    this.connected.emit();
    this.stopHeartbeat();
    this.heartbeat = this.clock.setInterval(() => {
      if (this.socket?.connected) this.socket.emit('presence:heartbeat');
    }, PRESENCE_HEARTBEAT_MS);
  };

  private readonly onDisconnect = (): void => {
    this.stopHeartbeat();
  };

  private readonly onConnectError = (err: Error): void => {
    const socket = this.socket;
    if (!socket || !/Unauthorized|jwt/.test(err.message)) return;
    const refused = (socket.auth as Partial<RealtimeHandshakeAuth>).token;
    const token = this.deps.getToken();
    if (!token) return;
    socket.auth = { token };
    if (!socket.active && token !== refused) socket.connect();
  };

  private stopHeartbeat(): void {
    if (this.heartbeat !== null) this.clock.clearInterval(this.heartbeat);
    this.heartbeat = null;
  }
}
