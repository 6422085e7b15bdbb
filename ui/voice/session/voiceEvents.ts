import { useAuthStore } from '../../core/auth';
import { playJoinSound, playLeaveSound } from '../../core/sound';
import type { HandlersFor } from '../../core/subsystem';
import { useServerStore } from '../../communities';
import { useVoiceStore } from '../store/VoiceStore';
import { followMove } from './voiceSession';

const ownId = () => useAuthStore.getState().user?.id ?? null;
const voice = () => useVoiceStore.getState();

function rosterChange(channelId: string, change: (ids: string[]) => string[]): void {
  const servers = useServerStore.getState();
  servers.setVoiceParticipants(channelId, change(servers.voiceChannelParticipants[channelId] ?? []));
}

/** The room rosters and the own session follow the service's voice events. */
export const voiceEvents: HandlersFor<
  | 'voice:user_joined'
  | 'voice:user_left'
  | 'voice:user_moved'
  | 'voice:user_kicked'
  | 'voice:user_server_muted'
  | 'voice:participants_updated'
> = {
  'voice:user_joined': ({ channelId, userId }) => {
    rosterChange(channelId, (ids) => (ids.includes(userId) ? ids : [...ids, userId]));
    if (voice().activeVoiceChannelId !== channelId) return;
    voice().addParticipant(userId);
    if (userId !== ownId()) playJoinSound();
  },
  'voice:user_left': ({ channelId, userId }) => {
    rosterChange(channelId, (ids) => ids.filter((id) => id !== userId));
    if (voice().activeVoiceChannelId !== channelId) return;
    voice().removeParticipant(userId);
    if (userId !== ownId()) playLeaveSound();
  },
  'voice:user_moved': ({ userId, fromChannelId, toChannelId }) => {
    rosterChange(fromChannelId, (ids) => ids.filter((id) => id !== userId));
    rosterChange(toChannelId, (ids) => (ids.includes(userId) ? ids : [...ids, userId]));
    if (userId === ownId() && voice().activeVoiceChannelId === fromChannelId) void followMove(toChannelId);
  },
  'voice:user_kicked': ({ channelId, userId }) => {
    rosterChange(channelId, (ids) => ids.filter((id) => id !== userId));
    if (userId === ownId() && voice().activeVoiceChannelId === channelId) voice().resetRoom();
  },
  'voice:user_server_muted': ({ userId }) => {
    if (userId === ownId() && voice().isConnected && !voice().isMuted) voice().set({ isMuted: true });
  },
  'voice:participants_updated': ({ channelId, participants }) => {
    const ids = participants.filter((p): p is string => typeof p === 'string');
    useServerStore.getState().setVoiceParticipants(channelId, ids);
  },
};
