import type { UserCardRecord } from '@kavrim/contract';

/** How long a loaded card record is shown again without asking the service. */
export const USER_CARD_CACHE_MS = 30_000;

/**
 * One cache of card records shared by every user card: a successful load is reused for 30 s;
 * failures are not kept. `load` asks the service only when the cache has nothing fresh.
 */
export class UserCardCache {
  private readonly entries = new Map<string, { record: UserCardRecord; at: number }>();

  constructor(
    private readonly fetchUser: (userId: string) => Promise<UserCardRecord>,
    private readonly now: () => number = Date.now,
  ) {}

  /** The fresh record, if any (shown at once, without a spinner). */
  cached(userId: string): UserCardRecord | null {
    const entry = this.entries.get(userId);
    if (!entry || this.now() - entry.at >= USER_CARD_CACHE_MS) return null;
    return entry.record;
  }

  async load(userId: string): Promise<UserCardRecord> {
    const fresh = this.cached(userId);
    if (fresh) return fresh;
    const record = await this.fetchUser(userId);
    this.entries.set(userId, { record, at: this.now() });
    return record;
  }

  clear(): void {
    this.entries.clear();
  }
}

const MARGIN = 8;

/**
 * Where a card of `size` opens for a pointer at `at` in a window of `view`: at the pointer; moved
 * left of it when it would cross the right edge, up to the bottom margin when it would cross the
 * bottom, and never closer than 8 pixels to the left or top edge.
 */
export function placeCard(
  at: { x: number; y: number },
  size: { width: number; height: number },
  view: { width: number; height: number },
): { left: number; top: number } {
  let left = at.x;
  let top = at.y;
  if (left + size.width > view.width) left = at.x - size.width - MARGIN;
  if (top + size.height > view.height) top = view.height - size.height - MARGIN;
  return { left: Math.max(MARGIN, left), top: Math.max(MARGIN, top) };
}
