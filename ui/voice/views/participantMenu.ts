import type { Channel } from '../../communities';

export type ParticipantAction = 'profile' | 'sendMessage' | 'moveToRoom' | 'muteUser' | 'kickFromVoice';

export interface ParticipantMenuContext {
  isSelf: boolean;
  /** The viewer may moderate this participant (`kick_members` and a rank above them). */
  canModerate: boolean;
  canViewProfile: boolean;
  canMessage: boolean;
  /** Rooms the participant could be moved to. */
  moveTargets: readonly Channel[];
}

/** The actions offered under the volume slider, in their order. */
export function participantActions(ctx: ParticipantMenuContext): ParticipantAction[] {
  const out: ParticipantAction[] = [];
  if (ctx.canViewProfile) out.push('profile');
  if (!ctx.isSelf && ctx.canMessage) out.push('sendMessage');
  if (ctx.canModerate && ctx.moveTargets.length > 0) out.push('moveToRoom');
  if (ctx.canModerate) out.push('muteUser', 'kickFromVoice');
  return out;
}

/** The voice room whose roster holds `userId`, else the viewer's own room. */
export function roomOf(
  rosters: Readonly<Record<string, readonly string[]>>,
  userId: string,
  ownRoom: string | null,
): string | null {
  return Object.keys(rosters).find((id) => rosters[id]?.includes(userId)) ?? ownRoom;
}

/** The server's voice and video channels other than the participant's room. */
export function moveTargetsOf(channels: readonly Channel[], room: string | null): Channel[] {
  return channels.filter((c) => (c.type === 'VOICE' || c.type === 'VIDEO') && c.id !== room);
}
