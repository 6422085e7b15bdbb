import { resolveMediaUrl, useServerStore, type ServerMember } from '../../communities';
import type { ParticipantInfo } from '../store/VoiceStore';

/** Name and avatar of a user from the active server's members ("User" when unknown). */
export function personOf(members: readonly ServerMember[], userId: string): ParticipantInfo {
  const member = members.find((m) => m.userId === userId);
  return {
    name: member?.nickname || member?.user?.displayName || member?.user?.username || 'User',
    avatarUrl: resolveMediaUrl(member?.user?.avatarUrl ?? null),
  };
}

export function usePerson(userId: string): ParticipantInfo {
  const members = useServerStore((s) => s.members);
  return personOf(members, userId);
}
