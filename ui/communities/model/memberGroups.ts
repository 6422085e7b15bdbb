import type { Channel, MemberRole, ServerMember } from '../types';

export interface ListedMember {
  member: ServerMember;
  /** Name of the voice channel the member sits in, if any. */
  voiceChannelName: string | null;
}

export interface MemberGroups {
  active: ListedMember[];
  online: ListedMember[];
  offline: ListedMember[];
}

export function memberName(member: ServerMember): string {
  return member.nickname || member.user?.displayName || member.user?.username || '';
}

/** The role with the greatest position; on equal positions the later one. */
export function topRole(roles: readonly MemberRole[] | undefined): MemberRole | null {
  let top: MemberRole | null = null;
  for (const role of roles ?? []) if (!top || role.position >= top.position) top = role;
  return top;
}

/**
 * Offline members (status "OFFLINE") last; of the others, those in a voice channel of the server
 * are "active", the rest "online". The service's order is kept within each group; members without a
 * user record are not listed.
 */
export function groupMembers(
  members: readonly ServerMember[],
  voiceParticipants: Readonly<Record<string, readonly string[]>>,
  channels: readonly Channel[],
): MemberGroups {
  const voiceOf = new Map<string, string>();
  for (const channel of channels) {
    for (const userId of voiceParticipants[channel.id] ?? [])
      if (!voiceOf.has(userId)) voiceOf.set(userId, channel.name);
  }
  const groups: MemberGroups = { active: [], online: [], offline: [] };
  for (const member of members) {
    if (!member.user) continue;
    const voiceChannelName = voiceOf.get(member.userId) ?? null;
    if (member.user.status === 'OFFLINE') groups.offline.push({ member, voiceChannelName: null });
    else if (voiceChannelName) groups.active.push({ member, voiceChannelName });
    else groups.online.push({ member, voiceChannelName: null });
  }
  return groups;
}

/** The line under a name: voice channel, else activity, else custom status (drawn in italics). */
export function memberSubtitle(listed: ListedMember): { text: string; italic: boolean } | null {
  if (listed.voiceChannelName) return { text: listed.voiceChannelName, italic: false };
  const user = listed.member.user;
  if (user?.currentActivity) return { text: user.currentActivity, italic: false };
  if (user?.customStatus) return { text: user.customStatus, italic: true };
  return null;
}
