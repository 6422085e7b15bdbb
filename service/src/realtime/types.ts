import type { Server, Socket } from 'socket.io';
import type { ClientToServerEvents, ServerToClientEvents } from '@kavrim/contract';
import type { RoomChange } from './emitter.js';

/** What the handshake established about a connection; fixed for its lifetime. */
export interface SocketData {
  userId: string;
  sessionId: string;
  username: string;
}

/** Events between service processes (through the Redis adapter); none without it. */
interface InterServerEvents {
  'rooms:change': (change: RoomChange) => void;
}

export type RealtimeServer = Server<ClientToServerEvents, ServerToClientEvents, InterServerEvents, SocketData>;
export type RealtimeSocket = Socket<ClientToServerEvents, ServerToClientEvents, InterServerEvents, SocketData>;
