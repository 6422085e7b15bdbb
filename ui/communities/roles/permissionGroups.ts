// The role switches and the override fields in the editors' groups and order, with their text keys.
import type { OverrideField, PermissionKey } from '@kavrim/contract';

export interface PermissionEntry<K extends string = PermissionKey> {
  key: K;
  labelKey: string;
  descriptionKey: string;
}
export interface PermissionGroup<K extends string = PermissionKey> {
  titleKey: string;
  entries: PermissionEntry<K>[];
}

const entry = <K extends string>(key: K, word: string): PermissionEntry<K> => ({
  key,
  labelKey: `permissions.${word}`,
  descriptionKey: `permissions.desc.${word}`,
});

export const ROLE_PERMISSION_GROUPS: PermissionGroup[] = [
  {
    titleKey: 'permissions.categoryServer',
    entries: [
      entry('manage_server', 'manageServer'),
      entry('manage_channels', 'manageChannels'),
      entry('manage_roles', 'manageRoles'),
    ],
  },
  {
    titleKey: 'permissions.categoryMembership',
    entries: [
      entry('kick_members', 'kickMembers'),
      entry('ban_members', 'banMembers'),
      entry('mention_everyone', 'mentionEveryone'),
    ],
  },
  {
    titleKey: 'permissions.categoryText',
    entries: [
      entry('read_messages', 'readMessages'),
      entry('send_messages', 'sendMessages'),
      entry('manage_messages', 'manageMessages'),
      entry('attach_files', 'attachFiles'),
      entry('use_reactions', 'useReactions'),
    ],
  },
  {
    titleKey: 'permissions.categoryVoice',
    entries: [
      entry('connect_voice', 'connectVoice'),
      entry('speak_voice', 'speakVoice'),
      entry('share_screen', 'shareScreen'),
      entry('voice_merge', 'voiceMerge'),
    ],
  },
];

export const OVERRIDE_GROUPS: PermissionGroup<OverrideField>[] = [
  { titleKey: 'permissions.categoryGeneral', entries: [entry('manageMessages', 'manageMessages')] },
  {
    titleKey: 'permissions.categoryText',
    entries: [
      entry('readMessages', 'readMessages'),
      entry('sendMessages', 'sendMessages'),
      entry('attachFiles', 'attachFiles'),
      entry('useReactions', 'useReactions'),
      entry('mentionEveryone', 'mentionEveryone'),
    ],
  },
  {
    titleKey: 'permissions.categoryVoice',
    entries: [
      entry('connectVoice', 'connectVoice'),
      entry('speakVoice', 'speakVoice'),
      entry('shareScreen', 'shareScreen'),
    ],
  },
];

/** The twenty colours offered for a role; the first is a new role's default. */
export const ROLE_COLORS = [
  '#99AAB5',
  '#1ABC9C',
  '#2ECC71',
  '#3498DB',
  '#9B59B6',
  '#E91E63',
  '#F1C40F',
  '#E67E22',
  '#E74C3C',
  '#95A5A6',
  '#607D8B',
  '#11806A',
  '#1F8B4C',
  '#206694',
  '#71368A',
  '#AD1457',
  '#C27C0E',
  '#A84300',
  '#992D22',
  '#979C9F',
] as const;

/**
 * The groups whose translated label or description contains the search text (letter case
 * ignored); groups left empty are dropped.
 */
export function searchPermissions<K extends string>(
  groups: readonly PermissionGroup<K>[],
  search: string,
  translate: (key: string) => string,
): PermissionGroup<K>[] {
  const needle = search.trim().toLocaleLowerCase();
  if (!needle) return [...groups];
  const matches = (e: PermissionEntry<K>) =>
    translate(e.labelKey).toLocaleLowerCase().includes(needle) ||
    translate(e.descriptionKey).toLocaleLowerCase().includes(needle);
  return groups.map((g) => ({ ...g, entries: g.entries.filter(matches) })).filter((g) => g.entries.length > 0);
}
