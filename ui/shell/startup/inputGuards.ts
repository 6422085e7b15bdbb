const SELECTABLE = 'input, textarea, [contenteditable=""], [contenteditable="true"], .select-text, pre, code';

function isTextField(el: Element | null): boolean {
  return !!el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA');
}

/** Whether a key press is one the page swallows; `inHost` adds the developer-tool and find keys. */
export function shouldSwallowKey(e: KeyboardEvent, inHost: boolean, focused: Element | null): boolean {
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key.toLowerCase();
  if (mod && key === 'p') return true;
  if (!inHost) return false;
  if (e.key === 'F12') return true;
  if (mod && e.shiftKey && (key === 'i' || key === 'j')) return true;
  if (mod && key === 'u') return true;
  if (mod && !e.shiftKey && key === 'f') return !isTextField(focused);
  return false;
}

/** Text selection may only start in fields, editable content, `.select-text` and code. */
export function selectionAllowed(target: EventTarget | null): boolean {
  const el = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  return !!el?.closest(SELECTABLE);
}

export function installInputGuards(inHost: boolean, doc: Document = document): () => void {
  const onKeyDown = (e: KeyboardEvent) => {
    if (shouldSwallowKey(e, inHost, doc.activeElement)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  const onSelectStart = (e: Event) => {
    if (!selectionAllowed(e.target)) e.preventDefault();
  };
  doc.addEventListener('keydown', onKeyDown, true);
  doc.addEventListener('selectstart', onSelectStart);
  return () => {
    doc.removeEventListener('keydown', onKeyDown, true);
    doc.removeEventListener('selectstart', onSelectStart);
  };
}
