import type { ServerEventName, ServerToClientEvents } from '@kavrim/contract';
import type { MembershipRepository } from '../shared/membership.js';
import { channelRoom, dmRoom, serverRoom, sessionRoom, userRoom } from './rooms.js';
import type { RealtimeServer } from './types.js';

/** Sends one event to every connection in the rooms it was made for. */
export interface RoomEmitter {
  emit<E extends ServerEventName>(event: E, ...args: Parameters<ServerToClientEvents[E]>): void;
}

const nobody: RoomEmitter = { emit: () => undefined };

/**
 * The one way a domain announces a REST change: `app.realtime.toChannel(id).emit('message:new', ...)`.
 * It also keeps the per-user and per-server rooms current when memberships change, so that a
 * domain never touches Socket.IO rooms itself.
 */
export class RealtimeEmitter {
  constructor(
    readonly io: RealtimeServer,
    readonly membership: MembershipRepository,
  ) {}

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
    this.io.in(userRoom(userId)).socketsJoin(serverRoom(serverId));
  }

  /** Call after a user left or was removed from a server: its server and channel rooms are left. */
  async removeUserFromServer(userId: string, serverId: string): Promise<void> {
    const channelIds = await this.membership.channelIdsOfServer(serverId);
    this.io.in(userRoom(userId)).socketsLeave([serverRoom(serverId), ...channelIds.map(channelRoom)]);
  }

  /** Call after a user was removed from a conversation: their connections stop hearing it. */
  removeUserFromDm(userId: string, dmChannelId: string): void {
    this.io.in(userRoom(userId)).socketsLeave(dmRoom(dmChannelId));
  }

  /** Call after a channel was deleted: nobody stays in its room. */
  closeChannel(channelId: string): void {
    this.io.socketsLeave(channelRoom(channelId));
  }

  /** Call when a server is deleted, with the ids of its channels (read them before the delete). */
  closeServer(serverId: string, channelIds: readonly string[]): void {
    this.io.in(serverRoom(serverId)).socketsLeave([serverRoom(serverId), ...channelIds.map(channelRoom)]);
  }

  /** Ends the connections of a signed-out or revoked session; the client does not reconnect them. */
  disconnectSession(sessionId: string): void {
    this.io.in(sessionRoom(sessionId)).disconnectSockets(true);
  }
}
