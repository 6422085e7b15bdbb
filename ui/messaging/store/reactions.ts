import type { ReactionMap } from '../types';

/** Whether `userId` is among the reactors of `emoji`. */
export function hasReacted(reactions: ReactionMap | undefined, emoji: string, userId: string): boolean {
  return reactions?.[emoji]?.includes(userId) ?? false;
}

/**
 * The reactions after the user toggles `emoji`: removed when present (the emoji goes when its list
 * empties), appended otherwise. The input is not changed.
 */
export function toggleReaction(reactions: ReactionMap | undefined, emoji: string, userId: string): ReactionMap {
  const next: ReactionMap = { ...(reactions ?? {}) };
  const users = next[emoji] ?? [];
  if (users.includes(userId)) {
    const left = users.filter((id) => id !== userId);
    if (left.length === 0) delete next[emoji];
    else next[emoji] = left;
  } else {
    next[emoji] = [...users, userId];
  }
  return next;
}
