import type { DmChannel, Message } from '@kavrim/contract';

/** Same author within this span: the later message hides avatar and name. */
export const GROUP_SPAN_MS = 5 * 60 * 1000;

export function startsGroup(previous: Message | undefined, message: Message): boolean {
  if (!previous || previous.userId !== message.userId) return true;
  return Date.parse(message.createdAt) - Date.parse(previous.createdAt) > GROUP_SPAN_MS;
}

const two = (n: number) => String(n).padStart(2, '0');

/** "HH:MM" on the same local day, else "DD.MM HH:MM". */
export function timeLabelOf(createdAt: string, now = new Date()): string {
  const d = new Date(createdAt);
  const time = `${two(d.getHours())}:${two(d.getMinutes())}`;
  return d.toDateString() === now.toDateString() ? time : `${two(d.getDate())}.${two(d.getMonth() + 1)} ${time}`;
}

/** The author's name for someone else's message: the message's user, then the members, then "User". */
export function senderNameOf(message: Message, channel: Pick<DmChannel, 'members'> | undefined): string {
  const fromMessage = message.user?.displayName || message.user?.username;
  if (fromMessage) return fromMessage;
  const member = channel?.members.find((m) => m.userId === message.userId);
  return member?.displayName || member?.username || 'User';
}
