import type { MemberRole } from '@kavrim/contract';
import { memberNameColor } from '../../communities';
import type { Message } from '../types';

/** Messages of one author closer together than this are drawn as one group. */
export const GROUP_WINDOW_MS = 5 * 60 * 1000;

/** Compact: same author as the previous message and less than 5 minutes after it. */
export function isCompact(message: Message, previous: Message | undefined): boolean {
  if (!previous || previous.userId !== message.userId) return false;
  const gap = Date.parse(message.createdAt) - Date.parse(previous.createdAt);
  return gap >= 0 && gap < GROUP_WINDOW_MS;
}

function dayKey(date: Date): string {
  return `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
}

/** A date separator comes before the first message and where the local day changes. */
export function startsDay(message: Message, previous: Message | undefined): boolean {
  if (!previous) return true;
  return dayKey(new Date(message.createdAt)) !== dayKey(new Date(previous.createdAt));
}

export type DayLabel = { kind: 'today' } | { kind: 'yesterday' } | { kind: 'date'; text: string };

export function dayLabel(iso: string, now: Date, locale: string): DayLabel {
  const date = new Date(iso);
  if (dayKey(date) === dayKey(now)) return { kind: 'today' };
  const yesterday = new Date(now);
  yesterday.setDate(now.getDate() - 1);
  if (dayKey(date) === dayKey(yesterday)) return { kind: 'yesterday' };
  return { kind: 'date', text: date.toLocaleDateString(locale, { day: 'numeric', month: 'long', year: 'numeric' }) };
}

const two = (n: number) => String(n).padStart(2, '0');

/** "now", minutes with "m", the time today, else day.month and the time. */
export function timeLabel(iso: string, now: Date): string {
  const date = new Date(iso);
  const age = now.getTime() - date.getTime();
  if (age < 60_000) return 'now';
  if (age < 60 * 60_000) return `${Math.floor(age / 60_000)}m`;
  const time = `${two(date.getHours())}:${two(date.getMinutes())}`;
  if (dayKey(date) === dayKey(now)) return time;
  return `${two(date.getDate())}.${two(date.getMonth() + 1)} ${time}`;
}

/** A sender as a message row shows it. */
export interface Sender {
  name: string;
  avatarUrl: string | null;
  /** The colour of the member's top role, when they hold one. */
  color?: string;
}

export interface MemberLike {
  userId: string;
  nickname?: string | null;
  user?: { username?: string | null; displayName?: string | null; avatarUrl?: string | null } | null;
  roles?: MemberRole[];
}

/** Nickname, display name, user name from the members; the message's own author for others. */
export function senderOf(message: Message, members: ReadonlyMap<string, MemberLike>): Sender | null {
  const member = members.get(message.userId);
  if (member) {
    const name = member.nickname || member.user?.displayName || member.user?.username || '';
    return {
      name,
      avatarUrl: member.user?.avatarUrl ?? message.user?.avatarUrl ?? null,
      color: memberNameColor(member.roles),
    };
  }
  if (message.user) {
    return { name: message.user.displayName || message.user.username || '', avatarUrl: message.user.avatarUrl ?? null };
  }
  return null;
}
