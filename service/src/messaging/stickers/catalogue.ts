/**
 * The service's sticker packs. They are written into the database at start (kept up to date by id),
 * so ownership rows can refer to them; the images are drawn by `images.ts`.
 */

export type Face = 'smile' | 'grin' | 'wink' | 'sad' | 'wow' | 'love' | 'cool' | 'sleepy';

export interface CatalogueSticker {
  id: string;
  name: string;
  face: Face;
  color: string;
}

export interface CataloguePack {
  id: string;
  name: string;
  description: string;
  isDefault: boolean;
  /** Neon; null for packs that are not sold. */
  neonPrice: number | null;
  stickers: CatalogueSticker[];
}

const sticker = (pack: string, face: Face, name: string, color: string): CatalogueSticker => ({
  id: `${pack}-${face}`,
  name,
  face,
  color,
});

export const STICKER_PACKS: CataloguePack[] = [
  {
    id: 'kavrim-basics',
    name: 'Kavrim Basics',
    description: 'Everyday faces, free for everyone',
    isDefault: true,
    neonPrice: null,
    stickers: [
      sticker('kavrim-basics', 'smile', 'Smile', '#facc15'),
      sticker('kavrim-basics', 'grin', 'Grin', '#fbbf24'),
      sticker('kavrim-basics', 'wink', 'Wink', '#f59e0b'),
      sticker('kavrim-basics', 'sad', 'Sad', '#93c5fd'),
    ],
  },
  {
    id: 'neon-nights',
    name: 'Neon Nights',
    description: 'Glowing moods for late matches',
    isDefault: false,
    neonPrice: 100,
    stickers: [
      sticker('neon-nights', 'cool', 'Cool', '#a855f7'),
      sticker('neon-nights', 'wow', 'Wow', '#ec4899'),
      sticker('neon-nights', 'love', 'Love', '#f43f5e'),
      sticker('neon-nights', 'sleepy', 'Sleepy', '#6366f1'),
    ],
  },
  {
    id: 'pixel-pals',
    name: 'Pixel Pals',
    description: 'Green friends for good games',
    isDefault: false,
    neonPrice: 250,
    stickers: [
      sticker('pixel-pals', 'grin', 'GG', '#22c55e'),
      sticker('pixel-pals', 'wow', 'Clutch', '#10b981'),
      sticker('pixel-pals', 'love', 'Carry', '#84cc16'),
      sticker('pixel-pals', 'sad', 'Tilted', '#14b8a6'),
    ],
  },
];

export function findCatalogueSticker(id: string): CatalogueSticker | undefined {
  for (const pack of STICKER_PACKS) {
    const found = pack.stickers.find((s) => s.id === id);
    if (found) return found;
  }
  return undefined;
}
