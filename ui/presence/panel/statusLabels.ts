import type { SelectableStatus, UserStatus } from '@kavrim/contract';

/** The choices of the status menu, in their order, with their label keys. */
export const STATUS_CHOICES: readonly { status: SelectableStatus; labelKey: string }[] = [
  { status: 'ONLINE', labelKey: 'status.online' },
  { status: 'IDLE', labelKey: 'status.idle' },
  { status: 'DO_NOT_DISTURB', labelKey: 'status.dnd' },
  { status: 'OFFLINE', labelKey: 'status.invisible' },
];

/** The own status as the user panel words it; an absent status counts as online. */
export function ownStatusLabelKey(status: UserStatus | undefined): string {
  if (status === 'IN_GAME') return 'status.inGame';
  return STATUS_CHOICES.find((c) => c.status === (status ?? 'ONLINE'))?.labelKey ?? 'status.online';
}

/** Class of a status dot: online green, idle amber, do not disturb red, in game accent, offline grey. */
export function statusDotClass(status: UserStatus | undefined): string {
  return `pr-dot pr-dot-${(status ?? 'OFFLINE').toLowerCase().replace(/_/g, '-')}`;
}
