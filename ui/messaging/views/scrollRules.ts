/** Closer than this to the bottom edge counts as at the bottom; closer to the top loads older messages. */
export const EDGE_PX = 100;

export function isAtBottom(el: Pick<HTMLElement, 'scrollHeight' | 'scrollTop' | 'clientHeight'>): boolean {
  return el.scrollHeight - el.scrollTop - el.clientHeight < EDGE_PX;
}

export function isNearTop(el: Pick<HTMLElement, 'scrollTop'>): boolean {
  return el.scrollTop < EDGE_PX;
}
