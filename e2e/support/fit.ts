/**
 * What does not fit the window, run inside the page: the document scrolling, a container inside
 * `selector` that scrolls or clips its content (decorations marked aria-hidden aside), or a part of
 * the sign-in card lying outside the window. An empty list means everything fits.
 * Self-contained, so it can also be sent to a WebDriver session as source text.
 */
export function fitProblems(selector: string): string[] {
  const found: string[] = [];
  const doc = document.scrollingElement ?? document.documentElement;
  if (doc.scrollHeight > doc.clientHeight || doc.scrollWidth > doc.clientWidth) {
    found.push(`document ${doc.scrollWidth}x${doc.scrollHeight} in ${doc.clientWidth}x${doc.clientHeight}`);
  }
  const top = document.querySelector(selector);
  if (!top) return [`no ${selector}`];
  for (const el of [top, ...Array.from(top.querySelectorAll('*'))]) {
    if (el.closest('[aria-hidden="true"]')) continue;
    const style = getComputedStyle(el);
    if (style.overflowY === 'visible' && style.overflowX === 'visible') continue;
    if (el.scrollHeight > el.clientHeight + 1 || el.scrollWidth > el.clientWidth + 1) {
      const name = `${el.tagName.toLowerCase()}.${Array.from(el.classList).join('.')}`;
      found.push(`${name} ${el.scrollWidth}x${el.scrollHeight} in ${el.clientWidth}x${el.clientHeight}`);
    }
  }
  const card = top.querySelector('.auth-card');
  if (card) {
    const r = card.getBoundingClientRect();
    if (r.top < 0 || r.left < 0 || r.bottom > window.innerHeight || r.right > window.innerWidth) {
      found.push(`card at ${Math.round(r.left)},${Math.round(r.top)}-${Math.round(r.right)},${Math.round(r.bottom)}`);
    }
  }
  return found;
}

/** Whether the element matched by `selector` (the last one) lies wholly inside the window. */
export function wholeInView(selector: string): boolean {
  const all = document.querySelectorAll(selector);
  const el = all[all.length - 1];
  if (!el) return false;
  const r = el.getBoundingClientRect();
  return r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight && r.right <= window.innerWidth;
}
