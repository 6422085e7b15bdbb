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

/**
 * Brings held messages in line with a fresh copy of the newest ones (`fresh`, oldest first): inside
 * the span the copy covers, held messages it lacks were deleted and those it has are replaced
 * (edits, reactions, pins); what it adds is merged in order. With `complete` the copy is the whole
 * channel, so nothing older than it survives either. Held messages newer than the copy (arrived
 * since it was taken) stay. Returns `existing` itself when nothing changed.
 */
export function reconcileMessages(
  existing: readonly Message[],
  fresh: readonly Message[],
  complete: boolean,
): Message[] {
  if (fresh.length === 0 && !complete) return existing as Message[];
  const byId = new Map(fresh.map((m) => [m.id, m]));
  const oldest = fresh[0];
  const newest = fresh[fresh.length - 1];
  let changed = false;
  const kept: Message[] = [];
  for (const m of existing) {
    const covered =
      (complete || (oldest !== undefined && compareMessages(m, oldest) >= 0)) &&
      (newest === undefined || compareMessages(m, newest) <= 0);
    const copy = byId.get(m.id);
    if (copy) {
      kept.push(copy);
      if (copy !== m) changed = true;
    } else if (covered) {
      changed = true;
    } else {
      kept.push(m);
    }
  }
  const merged = mergeMessages(kept, fresh);
  return changed || merged !== kept ? merged : (existing as Message[]);
}
