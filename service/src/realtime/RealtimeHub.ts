import type { FastifyInstance } from 'fastify';
import { Server } from 'socket.io';
import type { z } from 'zod';
import { REALTIME_UNAUTHORIZED, type ClientEventName } from '@kavrim/contract';
import { ClientEventRegistry, type ClientEventContext, type ClientEventPayload } from './clientEvents.js';
import { registerCoreEvents } from './coreEvents.js';
import { RealtimeEmitter } from './emitter.js';
import { MembershipRepository } from '../shared/membership.js';
import { PresenceRecorder } from './presence.js';
import { createPresenceState, shareRealtimeAcrossProcesses } from './crossProcess.js';
import { HeartbeatWatch } from './heartbeatWatch.js';
import { serverRoom, sessionRoom, userRoom } from './rooms.js';
import { DEFAULT_SLOW_CONSUMER_LIMITS, SlowConsumerGuard, type SlowConsumerLimits } from './slowConsumers.js';
import type { RealtimeServer, SocketData } from './types.js';

export interface RealtimeOptions {
  slowConsumers?: SlowConsumerLimits;
}

/**
 * The service's realtime side as domains see it (`app.realtime`): the emitter every REST change is
 * announced through, room upkeep on membership changes, presence, and registration of the handlers
 * of further client events.
 */
export class RealtimeHub extends RealtimeEmitter {
  readonly registry = new ClientEventRegistry();

  constructor(
    io: RealtimeServer,
    membership: MembershipRepository,
    readonly presence: PresenceRecorder,
    readonly slowConsumers: SlowConsumerGuard,
    crossProcess: boolean,
  ) {
    super(io, membership, crossProcess);
  }

  /** Adds the handler of a client event a domain owns ("dm:message:delete" and the like). */
  handle<E extends ClientEventName>(
    event: E,
    schema: z.ZodType<ClientEventPayload<E>> | null,
    run: (ctx: ClientEventContext<E>) => void | Promise<void>,
  ): void {
    this.registry.handle(event, schema, run);
  }
}

/**
 * Attaches Socket.IO to the service's own HTTP server (same origin as the REST API) and decorates
 * `app.realtime`. Needs `app.verifyAccessToken`; call it after the auth plugin.
 */
export function attachRealtime(app: FastifyInstance, options: RealtimeOptions = {}): RealtimeHub {
  const io: RealtimeServer = new Server(app.server, {
    serveClient: false,
    cors: { origin: app.config.corsOrigins, credentials: true },
    // The same Host check as every HTTP route: a rebound name never reaches the realtime endpoint.
    allowRequest: (req, callback) => callback(null, app.hostAllowed(req)),
    pingInterval: app.config.realtimePingIntervalMs,
    pingTimeout: app.config.realtimePingTimeoutMs,
  });
  const crossProcess = shareRealtimeAcrossProcesses(io, app.redis);
  const log = app.log.child({ module: 'realtime' });
  const onError = (err: unknown): void => log.error({ err }, 'realtime handler failed');

  const membership = new MembershipRepository(app.db);
  const emitter = new RealtimeEmitter(io, membership, crossProcess);
  const presence = new PresenceRecorder(
    app.db,
    membership,
    createPresenceState(io, emitter, app.redis, onError),
    onError,
  );
  const guard = new SlowConsumerGuard(io, options.slowConsumers ?? DEFAULT_SLOW_CONSUMER_LIMITS, (userId, backlog) =>
    log.warn({ userId, backlog }, 'dropped a connection that fell behind'),
  );
  const heartbeats = new HeartbeatWatch(io, app.config.presenceHeartbeatTimeoutMs, (userId) =>
    log.info({ userId }, 'dropped a connection that stopped sending heartbeats'),
  );
  const hub = new RealtimeHub(io, membership, presence, guard, crossProcess);
  registerCoreEvents(hub.registry, membership, presence, heartbeats);

  const authenticate = async (auth: unknown): Promise<SocketData | null> => {
    const token = typeof auth === 'object' && auth !== null ? (auth as { token?: unknown }).token : undefined;
    if (typeof token !== 'string' || token === '') return null;
    const claims = await app.verifyAccessToken(token);
    if (!claims) return null;
    const username = await membership.usernameOf(claims.userId);
    return username === null ? null : { userId: claims.userId, sessionId: claims.sessionId, username };
  };

  io.use((socket, next) => {
    authenticate(socket.handshake.auth).then(
      (data) => {
        if (!data) return next(new Error(REALTIME_UNAUTHORIZED));
        socket.data = data;
        next();
      },
      (err: unknown) => {
        onError(err);
        next(new Error(REALTIME_UNAUTHORIZED));
      },
    );
  });

  io.on('connection', (socket) => {
    const { userId, sessionId } = socket.data;
    const rate = app.config.realtimeEventsPerSecond;
    hub.registry.install(socket, (err, event) => log.error({ err, event, userId }, 'realtime event failed'), {
      perSecond: rate,
      burst: rate * 2,
    });
    void socket.join([userRoom(userId), sessionRoom(sessionId)]);
    heartbeats.beat(socket.id);
    void presence.connected(userId, socket.id);
    socket.once('disconnect', () => {
      heartbeats.forget(socket.id);
      void presence.disconnected(userId, socket.id);
    });
    membership.serverIdsOfUser(userId).then((serverIds) => {
      if (socket.connected && serverIds.length > 0) void socket.join(serverIds.map(serverRoom));
    }, onError);
  });

  // A session that ends (sign-out, revocation, refresh-token reuse) loses its live connections at once.
  const stopHearingSessions = app.sessions.onEnded((sessionIds) => {
    for (const id of sessionIds) hub.disconnectSession(id);
  });

  guard.start();
  heartbeats.start();
  presence.start();
  app.addHook('preClose', async () => {
    stopHearingSessions();
    guard.stop();
    heartbeats.stop();
    // Open WebSocket connections would otherwise keep the HTTP server from closing. Only the
    // transport is closed: a Socket.IO disconnect would tell clients not to come back, while
    // they should reconnect, to another service process or to this one once it runs again.
    for (const socket of io.of('/').sockets.values()) socket.conn.close();
    io.engine.close();
    // The last "OFFLINE" announcements still write to the database, which closes next.
    await presence.settled();
    await presence.stop();
  });

  app.decorate('realtime', hub);
  return hub;
}

declare module 'fastify' {
  interface FastifyInstance {
    realtime: RealtimeHub;
  }
}
