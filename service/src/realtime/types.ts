import type { Server, Socket } from 'socket.io';
import type { ClientToServerEvents, ServerToClientEvents } from '@kavrim/contract';

/** What the handshake established about a connection; fixed for its lifetime. */
export interface SocketData {
  userId: string;
  sessionId: string;
  username: string;
}

// No events travel between service processes of their own; the adapter carries only broadcasts.
type InterServerEvents = Record<string, never>;

export type RealtimeServer = Server<ClientToServerEvents, ServerToClientEvents, InterServerEvents, SocketData>;
export type RealtimeSocket = Socket<ClientToServerEvents, ServerToClientEvents, InterServerEvents, SocketData>;
