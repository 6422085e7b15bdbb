export const RECENT_EMOJIS_KEY = 'kavrim_recent_emojis';
export const RECENT_EMOJIS_MAX = 30;

/** The recents after choosing `emoji`: at the front, an older copy dropped, at most 30. */
export function withRecent(recents: readonly string[], emoji: string): string[] {
  return [emoji, ...recents.filter((e) => e !== emoji)].slice(0, RECENT_EMOJIS_MAX);
}

export function loadRecents(storage: Pick<Storage, 'getItem'> = localStorage): string[] {
  try {
    const value: unknown = JSON.parse(storage.getItem(RECENT_EMOJIS_KEY) ?? '[]');
    return Array.isArray(value)
      ? value.filter((e): e is string => typeof e === 'string').slice(0, RECENT_EMOJIS_MAX)
      : [];
  } catch {
    return [];
  }
}

export function saveRecents(recents: readonly string[], storage: Pick<Storage, 'setItem'> = localStorage): void {
  try {
    storage.setItem(RECENT_EMOJIS_KEY, JSON.stringify(recents.slice(0, RECENT_EMOJIS_MAX)));
  } catch {
    // Storage full or refused: the recents live for this run only.
  }
}
