import type { EmojiCategoryData } from '../emoji/catalogueTypes';
import type { ServerEmoji } from '../types';

export interface EmojiSections {
  server: ServerEmoji[];
  recents: string[];
  categories: { id: string; name: string; icon: string; emoji: string[] }[];
}

/**
 * The picker's sections for a search text (lower-cased): server emojis whose name contains it,
 * recents that contain it, and category emoji that contain it or are named by it, or every emoji
 * of a category whose name contains it. Empty sections are dropped.
 */
export function emojiSections(
  search: string,
  server: readonly ServerEmoji[],
  recents: readonly string[],
  categories: readonly EmojiCategoryData[],
): EmojiSections {
  const q = search.trim().toLowerCase();
  if (!q) {
    return {
      server: [...server],
      recents: [...recents],
      categories: categories.map((c) => ({ id: c.id, name: c.name, icon: c.icon, emoji: c.emoji.map(([e]) => e) })),
    };
  }
  return {
    server: server.filter((e) => e.name.toLowerCase().includes(q)),
    recents: recents.filter((e) => e.includes(q)),
    categories: categories
      .map((c) => ({
        id: c.id,
        name: c.name,
        icon: c.icon,
        emoji: c.name.toLowerCase().includes(q)
          ? c.emoji.map(([e]) => e)
          : c.emoji.filter(([e, name]) => e.includes(q) || name.includes(q)).map(([e]) => e),
      }))
      .filter((c) => c.emoji.length > 0),
  };
}
