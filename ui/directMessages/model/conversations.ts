import type { DmChannel, DmMember } from '@kavrim/contract';

/** The members other than the user. */
export function othersOf(channel: Pick<DmChannel, 'members'>, userId: string | null): DmMember[] {
  return channel.members.filter((m) => m.userId !== userId);
}

export function nameOf(member: Pick<DmMember, 'displayName' | 'username'>): string {
  return member.displayName || member.username;
}

/** More than 2 members. */
export function isGroup(channel: Pick<DmChannel, 'members'>): boolean {
  return channel.members.length > 2;
}

/** The list's title: "DM" alone, one name, or the first two names and " +n" for the rest. */
export function listTitleOf(channel: Pick<DmChannel, 'members'>, userId: string | null): string {
  const names = othersOf(channel, userId).map(nameOf);
  if (names.length === 0) return 'DM';
  if (names.length <= 2) return names.join(', ');
  return `${names.slice(0, 2).join(', ')} +${names.length - 2}`;
}

/** The header's title: every other name. */
export function headerTitleOf(channel: Pick<DmChannel, 'members'>, userId: string | null): string {
  const names = othersOf(channel, userId).map(nameOf);
  return names.length === 0 ? 'DM' : names.join(', ');
}

const timeOf = (value: string | undefined): number => {
  const t = value ? Date.parse(value) : NaN;
  return Number.isNaN(t) ? 0 : t;
};

/** When a conversation last moved: its newest message, else its update, else its creation. */
export function activityOf(channel: Pick<DmChannel, 'lastMessage' | 'updatedAt' | 'createdAt'>): number {
  return timeOf(channel.lastMessage?.createdAt ?? channel.updatedAt ?? channel.createdAt);
}

/** Newest first (a stable sort: equal times keep their order). */
export function sortConversations<C extends Pick<DmChannel, 'lastMessage' | 'updatedAt' | 'createdAt'>>(
  channels: readonly C[],
): C[] {
  return [...channels].sort((a, b) => activityOf(b) - activityOf(a));
}

/** The badge of an unread count: none at 0, "99+" above 99. */
export function unreadBadgeOf(count: number | undefined): string | null {
  if (!count || count <= 0) return null;
  return count > 99 ? '99+' : String(count);
}

/** How many friends the group dialog lets the user choose: the cap less the user. */
export const GROUP_PICK_MAX = 4;

/** The choice after toggling a friend: a fifth pick is refused. */
export function togglePick(picked: readonly string[], userId: string, max = GROUP_PICK_MAX): string[] {
  if (picked.includes(userId)) return picked.filter((id) => id !== userId);
  return picked.length >= max ? [...picked] : [...picked, userId];
}
