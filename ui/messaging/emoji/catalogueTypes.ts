/** One category of the picker: its key, English name, tab icon and emoji with their names. */
export interface EmojiCategoryData {
  id: string;
  name: string;
  icon: string;
  emoji: readonly (readonly [emoji: string, name: string])[];
}
