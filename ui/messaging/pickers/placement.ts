export const PANEL_WIDTH = 420;
export const PANEL_HEIGHT = 400;
const GAP = 8;

/**
 * Where the picker goes: 8 px above the button with right edges aligned; below it when that would
 * leave less than 8 px at the top; always 8 px inside the window.
 */
export function placePanel(
  button: { top: number; bottom: number; right: number },
  window: { width: number; height: number },
): { left: number; top: number } {
  let top = button.top - GAP - PANEL_HEIGHT;
  if (top < GAP) top = button.bottom + GAP;
  top = Math.min(Math.max(top, GAP), window.height - PANEL_HEIGHT - GAP);
  let left = button.right - PANEL_WIDTH;
  left = Math.min(Math.max(left, GAP), window.width - PANEL_WIDTH - GAP);
  return { left: Math.max(left, GAP), top: Math.max(top, GAP) };
}
