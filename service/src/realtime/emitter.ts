import type { ServerEventName, ServerToClientEvents } from '@kavrim/contract';
import type { MembershipRepository } from '../shared/membership.js';
import { channelRoom, dmRoom, serverRoom, sessionRoom, userRoom } from './rooms.js';
import type { RealtimeServer } from './types.js';

/** Sends one event to every connection in the rooms it was made for. */
export interface RoomEmitter {
  emit<E extends ServerEventName>(event: E, ...args: Parameters<ServerToClientEvents[E]>): void;
}

const nobody: RoomEmitter = { emit: () => undefined };

/** A change of room membership that every service process applies to its own connections. */
export interface RoomChange {
  op: 'join' | 'leave' | 'disconnect';
  /** Connections in any of these rooms; empty means every connection. */
  of: string[];
  /** The rooms joined or left (unused for "disconnect"). */
  rooms: string[];
}

/** Applies a room change to this process's connections only. */
export function applyRoomChange(io: RealtimeServer, change: RoomChange): void {
  const target = change.of.length > 0 ? io.local.in(change.of) : io.local;
  if (change.op === 'join') target.socketsJoin(change.rooms);
  else if (change.op === 'leave') target.socketsLeave(change.rooms);
  else target.disconnectSockets(true);
}

/**
 * The one way a domain announces a REST change: `app.realtime.toChannel(id).emit('message:new', ...)`.
 * It also keeps the per-user and per-server rooms current when memberships change, so that a
 * domain never touches Socket.IO rooms itself.
 */
export class RealtimeEmitter {
  constructor(
    readonly io: RealtimeServer,
    readonly membership: MembershipRepository,
    /** True when other service processes share the rooms (Redis adapter). */
    private readonly crossProcess = false,
  ) {}

  /**
   * Room changes take effect on this process's connections at once, so that an announcement made
   * right after already follows them; other processes get the change as a server-side event,
   * published on the same Redis connection as the broadcasts after it and so heard before them.
   */
  private change(change: RoomChange): void {
    applyRoomChange(this.io, change);
    if (this.crossProcess) this.io.serverSideEmit('rooms:change', change);
  }

  toChannel(channelId: string): RoomEmitter {
    return this.toRooms([channelRoom(channelId)]);
  }

  toDm(dmChannelId: string): RoomEmitter {
    return this.toRooms([dmRoom(dmChannelId)]);
  }

  /** Every connection of every member of the server, whatever view it has open. */
  toServer(serverId: string): RoomEmitter {
    return this.toRooms([serverRoom(serverId)]);
  }

  /** Every connection of the given users; an empty list reaches nobody. */
  toUser(userIds: string | readonly string[]): RoomEmitter {
    const ids = typeof userIds === 'string' ? [userIds] : userIds;
    return this.toRooms(ids.map(userRoom));
  }

  /** Every connection in any of the rooms (each connection gets the event once); none reaches nobody. */
  toRooms(rooms: readonly string[]): RoomEmitter {
    // Socket.IO treats an empty room list as "everyone"; an announcement must never widen like that.
    if (rooms.length === 0) return nobody;
    const target = this.io.to([...rooms]);
    return {
      emit: (event, ...args) => {
        target.emit(event, ...args);
      },
    };
  }

  /** Call after a user joined a server: their open connections start hearing its events. */
  addUserToServer(userId: string, serverId: string): void {
    this.change({ op: 'join', of: [userRoom(userId)], rooms: [serverRoom(serverId)] });
  }

  /** Call after a user left or was removed from a server: its server and channel rooms are left. */
  async removeUserFromServer(userId: string, serverId: string): Promise<void> {
    const channelIds = await this.membership.channelIdsOfServer(serverId);
    this.change({ op: 'leave', of: [userRoom(userId)], rooms: [serverRoom(serverId), ...channelIds.map(channelRoom)] });
  }

  /** Call after a user lost the right to read channels: their connections leave those rooms. */
  removeUserFromChannels(userId: string, channelIds: readonly string[]): void {
    if (channelIds.length === 0) return;
    this.change({ op: 'leave', of: [userRoom(userId)], rooms: channelIds.map(channelRoom) });
  }

  /** Call after a user was removed from a conversation: their connections stop hearing it. */
  removeUserFromDm(userId: string, dmChannelId: string): void {
    this.change({ op: 'leave', of: [userRoom(userId)], rooms: [dmRoom(dmChannelId)] });
  }

  /** Call after a channel was deleted: nobody stays in its room. */
  closeChannel(channelId: string): void {
    this.change({ op: 'leave', of: [], rooms: [channelRoom(channelId)] });
  }

  /** Call when a server is deleted, with the ids of its channels (read them before the delete). */
  closeServer(serverId: string, channelIds: readonly string[]): void {
    this.change({
      op: 'leave',
      of: [serverRoom(serverId)],
      rooms: [serverRoom(serverId), ...channelIds.map(channelRoom)],
    });
  }

  /** Ends the connections of a signed-out or revoked session; the client does not reconnect them. */
  disconnectSession(sessionId: string): void {
    this.change({ op: 'disconnect', of: [sessionRoom(sessionId)], rooms: [] });
  }
}
