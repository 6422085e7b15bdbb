import type { MediaParticipant } from './MediaRoom';

/** The connection states the host's media engine reports. */
export type HostConnection = 'connecting' | 'connected' | 'reconnecting';

/** The whole room after a change (never a difference). */
export interface HostRoomState {
  type: 'state';
  connection: HostConnection;
  participants: MediaParticipant[];
}

/** The room ended on its own; `joined` false: the first connection never succeeded. */
export interface HostRoomEnded {
  type: 'ended';
  joined: boolean;
  reason: string;
}

export type HostRoomMessage = HostRoomState | HostRoomEnded;

const CONNECTIONS: readonly string[] = ['connecting', 'connected', 'reconnecting'];

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function participantOf(value: unknown): MediaParticipant | null {
  if (!isRecord(value)) return null;
  const { identity, name, isLocal, isSpeaking, microphoneEnabled } = value;
  if (typeof identity !== 'string' || identity === '') return null;
  if (typeof isLocal !== 'boolean' || typeof isSpeaking !== 'boolean' || typeof microphoneEnabled !== 'boolean')
    return null;
  return {
    identity,
    name: typeof name === 'string' ? name : '',
    isLocal,
    isSpeaking,
    microphoneEnabled,
    // The engine carries audio only.
    sharingScreen: false,
    cameraOn: false,
  };
}

/**
 * A message of the `media.connect` channel, or null when it is not one the page understands. A
 * snapshot with one unreadable participant is dropped whole: the next snapshot replaces it anyway.
 */
export function parseHostRoomMessage(message: unknown): HostRoomMessage | null {
  if (!isRecord(message)) return null;
  if (message.type === 'state') {
    const { connection, participants } = message;
    if (typeof connection !== 'string' || !CONNECTIONS.includes(connection) || !Array.isArray(participants))
      return null;
    const parsed = participants.map(participantOf);
    if (parsed.some((p) => p === null)) return null;
    return { type: 'state', connection: connection as HostConnection, participants: parsed as MediaParticipant[] };
  }
  if (message.type === 'ended') {
    if (typeof message.joined !== 'boolean') return null;
    return { type: 'ended', joined: message.joined, reason: typeof message.reason === 'string' ? message.reason : '' };
  }
  return null;
}
