const TEXT_FIELD = 'input, textarea';

function closest(target: EventTarget | null, selector: string): Element | null {
  return target instanceof Element ? target.closest(selector) : null;
}

/**
 * Page-wide rules installed before the first render: no browser context menu outside text fields,
 * and files dropped outside a drop zone never make the page navigate to them.
 */
export function installPageRules(doc: Document = document): () => void {
  const onContextMenu = (e: Event) => {
    if (!closest(e.target, TEXT_FIELD)) e.preventDefault();
  };
  const onDragOver = (e: Event) => e.preventDefault();
  const onDrop = (e: Event) => {
    // Zones handle their own drops; everywhere else the default (open the file) is suppressed.
    if (!closest(e.target, '[data-drop-zone]')) e.preventDefault();
  };
  doc.addEventListener('contextmenu', onContextMenu);
  doc.addEventListener('dragover', onDragOver);
  doc.addEventListener('drop', onDrop);
  return () => {
    doc.removeEventListener('contextmenu', onContextMenu);
    doc.removeEventListener('dragover', onDragOver);
    doc.removeEventListener('drop', onDrop);
  };
}
