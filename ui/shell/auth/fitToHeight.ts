/** Below this the text would no longer be comfortable to read; the layout is sized never to need it. */
export const SMALLEST_FONT_PX = 10;

/**
 * Keeps `inner` inside `outer` without scrolling: the stylesheet sizes the text from the window
 * height, and whenever the content still does not fit (a longer language, an error line appearing)
 * its font size, and with it every em-sized length, shrinks by the missing ratio. It grows back when
 * the content gets shorter. Re-checked on window resizes, content changes and web fonts loading.
 * Returns the teardown.
 */
export function keepFittingHeight(outer: HTMLElement, inner: HTMLElement): () => void {
  let pending = 0;

  const fit = () => {
    pending = 0;
    inner.style.fontSize = '';
    const style = getComputedStyle(outer);
    const available = outer.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    // Text wraps differently at each size, so a few rounds settle it.
    for (let round = 0; round < 4; round += 1) {
      const needed = inner.offsetHeight;
      if (needed <= available || available <= 0) return;
      const current = parseFloat(getComputedStyle(inner).fontSize);
      const next = Math.max(SMALLEST_FONT_PX, Math.floor(((current * available) / needed) * 100) / 100);
      if (next >= current) return;
      inner.style.fontSize = `${next}px`;
    }
  };
  const schedule = () => {
    if (!pending) pending = requestAnimationFrame(fit);
  };

  fit();
  const observer = new MutationObserver(schedule);
  observer.observe(inner, { subtree: true, childList: true, characterData: true });
  window.addEventListener('resize', schedule);
  void document.fonts?.ready.then(schedule);
  return () => {
    cancelAnimationFrame(pending);
    observer.disconnect();
    window.removeEventListener('resize', schedule);
  };
}
