import { z } from 'zod';
import type { ClientEventRegistry } from './clientEvents.js';
import type { MembershipRepository } from '../shared/membership.js';
import type { PresenceRecorder } from './presence.js';
import type { HeartbeatWatch } from './heartbeatWatch.js';
import { channelRoom, dmRoom, userRoom } from './rooms.js';

const id = z.string().min(1).max(128);
const channelPayload = z.object({ channelId: id });
const dmPayload = z.object({ dmChannelId: id });
const statusPayload = z.object({
  status: z.enum(['ONLINE', 'IDLE', 'DO_NOT_DISTURB', 'OFFLINE']),
  auto: z.boolean().optional(),
});
const activityPayload = z.object({
  activity: z.string().max(128).nullable(),
  details: z.string().max(256).nullable(),
});

export const FORBIDDEN_ROOM = 'Forbidden';

/** The events this gateway itself answers: rooms, typing and presence. */
export function registerCoreEvents(
  registry: ClientEventRegistry,
  membership: MembershipRepository,
  presence: PresenceRecorder,
  heartbeats: HeartbeatWatch,
): void {
  registry.handle('presence:heartbeat', null, ({ socket }) => {
    heartbeats.beat(socket.id);
    return presence.heartbeat(socket.data.userId);
  });

  registry.handle('channel:join', channelPayload, async ({ socket, payload, ack }) => {
    const room = channelRoom(payload.channelId);
    if (socket.rooms.has(room) || (await membership.canSeeChannel(socket.data.userId, payload.channelId))) {
      if (socket.connected) await socket.join(room);
      ack({ ok: true });
    } else {
      ack({ ok: false, message: FORBIDDEN_ROOM, code: 'FORBIDDEN' });
    }
  });

  registry.handle('channel:leave', channelPayload, ({ socket, payload }) =>
    socket.leave(channelRoom(payload.channelId)),
  );

  registry.handle('dm:join', dmPayload, async ({ socket, payload, ack }) => {
    const room = dmRoom(payload.dmChannelId);
    if (socket.rooms.has(room) || (await membership.isDmParticipant(socket.data.userId, payload.dmChannelId))) {
      if (socket.connected) await socket.join(room);
      ack({ ok: true });
    } else {
      ack({ ok: false, message: FORBIDDEN_ROOM, code: 'FORBIDDEN' });
    }
  });

  registry.handle('dm:leave', dmPayload, ({ socket, payload }) => socket.leave(dmRoom(payload.dmChannelId)));

  // Typing reaches the channel's room only from a connection that is in it (the join was checked),
  // and never echoes to the typist's own connections.
  for (const event of ['typing:start', 'typing:stop'] as const) {
    registry.handle(event, channelPayload, ({ socket, payload }) => {
      const room = channelRoom(payload.channelId);
      if (!socket.rooms.has(room)) return;
      socket
        .to(room)
        .except(userRoom(socket.data.userId))
        .emit(event, { channelId: payload.channelId, username: socket.data.username });
    });
  }

  registry.handle('presence:update', statusPayload, ({ socket, payload }) =>
    presence.setStatus(socket.data.userId, payload.status, payload.auto === true),
  );

  registry.handle('presence:activity', activityPayload, ({ socket, payload }) =>
    presence.setActivity(socket.data.userId, payload.activity, payload.details),
  );
}
