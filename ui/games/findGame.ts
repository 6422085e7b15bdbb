import { GAME_CATALOG } from './catalog';
import type { GameCatalogEntry } from './types';

type Pass = (entry: GameCatalogEntry, q: string) => boolean;

// Each pass runs over the whole catalogue before the next: an exact alias beats a name that merely
// contains the query. Containment runs one way only (the catalogue text contains the query).
const PASSES: readonly Pass[] = [
  (entry, q) => entry.name.toLowerCase() === q,
  (entry, q) => entry.aliases.some((alias) => alias.toLowerCase() === q),
  (entry, q) => entry.name.toLowerCase().includes(q),
  (entry, q) => entry.aliases.some((alias) => alias.toLowerCase().includes(q)),
];

/** The catalogue entry an activity text names, or null. */
export function findGame(text: string | null | undefined): GameCatalogEntry | null {
  const q = text?.trim().toLowerCase();
  if (!q) return null;
  for (const pass of PASSES) {
    const found = GAME_CATALOG.find((entry) => pass(entry, q));
    if (found) return found;
  }
  return null;
}

/** Letters and digits only, lower-cased: "Baldur's Gate 3" and "baldursgate3" compare equal. */
const compact = (text: string): string => text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '');

// What an executable's name carries beyond the game: ".exe" (Windows games under Wine or Proton)
// or ".x86_64" (native Linux builds), also when the 15-character cut left only part of it, then
// the Unreal "-Win64-Shipping" tail and other 64-bit markers.
const EXTENSION = /\.(e(xe?)?|x(8(6(_(64?)?)?)?)?)$/i;
const BUILD_TAIL = /(-win64-shipping|_x64|64)$/i;

/** The name's first 15 bytes: all that /proc/<pid>/comm keeps of a longer process name. */
const COMM_LIMIT = 15;

/**
 * The catalogue entry a bare process name points to, for when no game name is known. Only whole
 * names count (never a substring, or "sh" would find a game): the process name without its
 * executable noise is compared with each name and alias, letters and digits only; a name cut at
 * the kernel's 15 bytes matches the first game whose compact name starts with it.
 */
export function findGameByProcess(processName: string | null | undefined): GameCatalogEntry | null {
  const trimmed = processName?.trim();
  if (!trimmed) return null;
  const stem = compact(trimmed.replace(EXTENSION, '').replace(BUILD_TAIL, ''));
  if (stem.length < 3) return null;
  const names = (entry: GameCatalogEntry) => [entry.name, ...entry.aliases].map(compact);
  const exact = GAME_CATALOG.find((entry) => names(entry).includes(stem));
  if (exact) return exact;
  if (new TextEncoder().encode(trimmed).length < COMM_LIMIT) return null;
  return GAME_CATALOG.find((entry) => names(entry).some((name) => name.startsWith(stem))) ?? null;
}
