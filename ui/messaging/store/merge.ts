import type { Message } from '../types';

/** Creation time, then id: the one order every list of a channel is kept in. */
export function compareMessages(a: Pick<Message, 'id' | 'createdAt'>, b: Pick<Message, 'id' | 'createdAt'>): number {
  const ta = Date.parse(a.createdAt);
  const tb = Date.parse(b.createdAt);
  if (ta !== tb) return (Number.isNaN(ta) ? 0 : ta) - (Number.isNaN(tb) ? 0 : tb);
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/**
 * `incoming` merged into `existing` (oldest first) in order. An id already present is a no-op: the
 * stored message stays as it is, so a copy arriving twice (answer and event, or overlapping pages)
 * never shows twice. Returns `existing` itself when nothing was added.
 */
export function mergeMessages(existing: readonly Message[], incoming: readonly Message[]): Message[] {
  const known = new Set(existing.map((m) => m.id));
  const fresh: Message[] = [];
  for (const m of incoming) {
    if (known.has(m.id)) continue;
    known.add(m.id);
    fresh.push(m);
  }
  if (fresh.length === 0) return existing as Message[];
  fresh.sort(compareMessages);
  const last = existing[existing.length - 1];
  // The common case: everything new comes after what is held.
  if (!last || compareMessages(last, fresh[0]!) < 0) return [...existing, ...fresh];
  const out: Message[] = [];
  let i = 0;
  let j = 0;
  while (i < existing.length || j < fresh.length) {
    if (j >= fresh.length || (i < existing.length && compareMessages(existing[i]!, fresh[j]!) <= 0)) {
      out.push(existing[i++]!);
    } else {
      out.push(fresh[j++]!);
    }
  }
  return out;
}
