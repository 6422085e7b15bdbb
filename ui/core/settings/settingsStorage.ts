/** The stored preference record: only keys a setter has written, plus `_languageChosen`. */
export type StoredSettings = Record<string, unknown>;

export const SETTINGS_KEY = 'kavrim_settings';

/** Reads the stored record; a missing, unreadable or non-object record counts as empty. */
export function readStoredSettings(): StoredSettings {
  try {
    const raw = localStorage.getItem(SETTINGS_KEY);
    if (!raw) return {};
    const parsed: unknown = JSON.parse(raw);
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as StoredSettings) : {};
  } catch {
    return {};
  }
}

/**
 * Re-reads the record and overlays the changed keys, so writes from another window or an earlier
 * setter are kept. A failing write is dropped: the in-memory value has already changed.
 */
export function writeStoredSettings(changes: StoredSettings): void {
  const record = { ...readStoredSettings(), ...changes };
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(record));
  } catch {
    // Storage full or blocked: preferences then last for this run only.
  }
}
