import { EMOJI_CATEGORIES } from './catalogue.data.js';
import { twemojiFile } from './twemoji.js';

export { EMOJI_CATEGORIES };
export type { EmojiCategoryData } from './catalogueTypes';

/** The six quick reactions of a message's toolbar. */
export const QUICK_REACTIONS = ['👍', '❤️', '😂', '🎮', '🔥', '👎'] as const;
/** Jump buttons besides the category icons. */
export const RECENTS_ICON = '🕐';
export const SERVER_EMOJIS_ICON = '⚙';
/** Emoji the messaging views use as icons (pins, members, the picker button, the slow-mode clock). */
export const UI_ICONS = ['📌', '👥', '🙂', '⏱', '⚠', '🔒'] as const;

/** Every emoji the front end ships an image for (the picker's, the reactions', the jump icons'). */
export function bundledEmoji(): string[] {
  const all = new Set<string>([...QUICK_REACTIONS, RECENTS_ICON, SERVER_EMOJIS_ICON, ...UI_ICONS]);
  for (const category of EMOJI_CATEGORIES) {
    all.add(category.icon);
    for (const [emoji] of category.emoji) all.add(emoji);
  }
  return [...all];
}

/** File names of the bundled images. */
export function bundledEmojiFiles(): Set<string> {
  return new Set(bundledEmoji().map(twemojiFile));
}
