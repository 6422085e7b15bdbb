export const PANEL_WIDTH_KEY = 'kavrim_member_panel_width';
export const PANEL_MIN_WIDTH = 200;
export const PANEL_MAX_WIDTH = 280;
export const PANEL_DEFAULT_WIDTH = 240;

export function clampPanelWidth(width: number): number {
  if (!Number.isFinite(width)) return PANEL_DEFAULT_WIDTH;
  return Math.min(PANEL_MAX_WIDTH, Math.max(PANEL_MIN_WIDTH, width));
}

/** The stored right-panel width, clamped; 240 when absent, not a number, or storage fails. */
export function readPanelWidth(): number {
  try {
    const raw = localStorage.getItem(PANEL_WIDTH_KEY);
    if (raw === null || raw.trim() === '') return PANEL_DEFAULT_WIDTH;
    return clampPanelWidth(Number(raw));
  } catch {
    return PANEL_DEFAULT_WIDTH;
  }
}

export function storePanelWidth(width: number): void {
  try {
    localStorage.setItem(PANEL_WIDTH_KEY, String(clampPanelWidth(width)));
  } catch {
    // Storage blocked: the width then lasts for this run only.
  }
}
