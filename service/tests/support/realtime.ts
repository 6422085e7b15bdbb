import { io as connectClient, type Socket } from 'socket.io-client';
import type { ClientToServerEvents, RealtimeAck, ServerToClientEvents } from '@kavrim/contract';
import type { CreatedUser } from './users.js';

export type ClientSocket = Socket<ServerToClientEvents, ClientToServerEvents>;

/**
 * A WebSocket connection of `user`, once its handshake is accepted. It is added to `open`, which
 * the test file disconnects after each test.
 */
export async function openSocket(
  baseUrl: string,
  user: Pick<CreatedUser, 'accessToken'>,
  open: ClientSocket[],
): Promise<ClientSocket> {
  const socket: ClientSocket = connectClient(baseUrl, {
    auth: { token: user.accessToken },
    transports: ['websocket'],
    reconnection: false,
    forceNew: true,
  });
  open.push(socket);
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });
  return socket;
}

export function joinChannel(socket: ClientSocket, channelId: string): Promise<RealtimeAck> {
  return socket.timeout(5000).emitWithAck('channel:join', { channelId });
}

/** An open connection whose server rooms are surely joined. */
export async function connected(
  baseUrl: string,
  user: Pick<CreatedUser, 'accessToken'>,
  open: ClientSocket[],
): Promise<ClientSocket> {
  const socket = await openSocket(baseUrl, user, open);
  // Server rooms are joined right after the handshake; one round trip makes sure they are.
  await joinChannel(socket, 'warm-up');
  return socket;
}
