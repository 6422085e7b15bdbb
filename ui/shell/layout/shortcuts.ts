/**
 * Whether a key press matches a binding written like "Ctrl+Shift+M" or "KeyV". Ctrl also matches
 * Cmd so the same bindings work on macOS.
 */
export function matchesBinding(e: KeyboardEvent, binding: string): boolean {
  const parts = binding.split('+').map((p) => p.trim());
  const key = parts.pop();
  if (!key) return false;
  const mods = new Set(parts.map((p) => p.toLowerCase()));
  if (mods.has('ctrl') !== (e.ctrlKey || e.metaKey)) return false;
  if (mods.has('shift') !== e.shiftKey) return false;
  if (mods.has('alt') !== e.altKey) return false;
  return key.length === 1 ? e.key.toLowerCase() === key.toLowerCase() : e.code === key || e.key === key;
}
