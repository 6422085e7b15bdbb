import type { Category, Channel } from '../types';

export interface ChannelGroup {
  /** Null for the uncategorised group ("server.general"). */
  category: Category | null;
  channels: Channel[];
}

function byPosition<T extends { position: number }>(a: T, b: T): number {
  return a.position - b.position;
}

/**
 * The dashboard's groups: uncategorised channels first, then each category by position; empty
 * groups are left out. Repeated channel ids keep their first occurrence. A channel naming a
 * category the client does not know is shown with the uncategorised ones rather than lost.
 */
export function groupChannels(
  channels: readonly Channel[],
  categories: readonly Category[],
  search = '',
): ChannelGroup[] {
  const seen = new Set<string>();
  const needle = search.trim().toLowerCase();
  const known = new Set(categories.map((c) => c.id));
  const unique = channels.filter((c) => {
    if (seen.has(c.id)) return false;
    seen.add(c.id);
    return !needle || c.name.toLowerCase().includes(needle);
  });
  const groups: ChannelGroup[] = [];
  const general = unique.filter((c) => !c.categoryId || !known.has(c.categoryId)).sort(byPosition);
  if (general.length > 0) groups.push({ category: null, channels: general });
  for (const category of [...categories].sort(byPosition)) {
    const inside = unique.filter((c) => c.categoryId === category.id).sort(byPosition);
    if (inside.length > 0) groups.push({ category, channels: inside });
  }
  return groups;
}

export type CategoryIcon = 'game' | 'code' | 'music' | 'generic';

export function categoryIcon(name: string): CategoryIcon {
  const n = name.toLowerCase();
  if (['oyun', 'game', 'gaming'].some((w) => n.includes(w))) return 'game';
  if (['yazılım', 'software', 'dev', 'code'].some((w) => n.includes(w))) return 'code';
  if (['müzik', 'music'].some((w) => n.includes(w))) return 'music';
  return 'generic';
}
