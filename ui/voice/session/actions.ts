import { useAuthStore } from '../../core/auth';
import { useServerStore } from '../../communities';
import { connect, disconnect } from './voiceSession';

const ownId = () => useAuthStore.getState().user?.id ?? '';

/** Joins a room and opens it in the main area. */
export async function joinRoom(channelId: string): Promise<void> {
  await connect(channelId, ownId());
  const servers = useServerStore.getState();
  if (servers.channels.some((c) => c.id === channelId)) servers.setActiveChannel(channelId);
}

export function leaveRoom(): Promise<void> {
  return disconnect(ownId());
}
