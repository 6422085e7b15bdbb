import { createAdapter } from '@socket.io/redis-adapter';
import type { RedisConnection } from '../storage/redis.js';
import { applyRoomChange, type RealtimeEmitter, type RoomChange } from './emitter.js';
import { MemoryPresenceState, type PresenceDelivery, type PresenceState } from './presenceState.js';
import { RedisPresenceState } from './redisPresenceState.js';
import type { RealtimeServer } from './types.js';

/**
 * With Redis, every broadcast (rooms, `socketsJoin`/`socketsLeave`, `disconnectSockets`) reaches
 * the connections of every service process through the official Socket.IO Redis adapter; without
 * it Socket.IO's in-memory adapter serves the one process. Answers whether processes share rooms.
 */
export function shareRealtimeAcrossProcesses(io: RealtimeServer, redis: RedisConnection | null): boolean {
  if (!redis) return false;
  io.adapter(createAdapter(redis.client, redis.subscriber, { key: redis.key('socket.io') }));
  io.on('rooms:change', (change: unknown) => {
    if (isRoomChange(change)) applyRoomChange(io, change);
  });
  return true;
}

function isRoomChange(value: unknown): value is RoomChange {
  if (typeof value !== 'object' || value === null) return false;
  const { op, of, rooms } = value as Record<string, unknown>;
  const names = (list: unknown): boolean => Array.isArray(list) && list.every((r) => typeof r === 'string');
  return (op === 'join' || op === 'leave' || op === 'disconnect') && names(of) && names(rooms);
}

/** Presence facts in Redis when processes share it, else in this process. */
export function createPresenceState(
  io: RealtimeServer,
  emitter: RealtimeEmitter,
  redis: RedisConnection | null,
  onError: (err: unknown) => void,
): PresenceState {
  if (!redis) {
    const deliver: PresenceDelivery = (rooms, event, ...args) => emitter.toRooms(rooms).emit(event, ...args);
    return new MemoryPresenceState(deliver);
  }
  // Announcements arrive through Redis on every process; each one delivers to its own connections.
  const deliverHere: PresenceDelivery = (rooms, event, ...args) => {
    if (rooms.length > 0) io.local.to([...rooms]).emit(event, ...args);
  };
  return new RedisPresenceState(redis, deliverHere, onError);
}
