import type { Category, Channel } from '../types';

/** A small channel record for model tests. */
export function channel(id: string, extra: Partial<Channel> = {}): Channel {
  return { id, serverId: 's1', name: id, type: 'TEXT', position: 0, ...extra };
}

export function category(id: string, position: number, extra: Partial<Category> = {}): Category {
  return { id, name: id, position, ...extra };
}
