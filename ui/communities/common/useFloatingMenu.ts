import { useEffect, useLayoutEffect, useRef, useState } from 'react';

export interface MenuPosition {
  x: number;
  y: number;
}

/**
 * A menu opened at `at`: its position kept 4 pixels inside the window (measured again whenever
 * `layoutKey` changes, e.g. when the menu grows), and `onClose` on Escape or a press outside it.
 */
export function useFloatingMenu(at: MenuPosition, onClose: () => void, layoutKey: unknown) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState(at);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const { width, height } = el.getBoundingClientRect();
    const x = Math.max(4, Math.min(at.x, window.innerWidth - width - 4));
    const y = Math.max(4, Math.min(at.y, window.innerHeight - height - 4));
    setPos((p) => (p.x === x && p.y === y ? p : { x, y }));
  }, [at, layoutKey]);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (ref.current && !ref.current.contains(e.target as Node)) onClose();
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('mousedown', onDown, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('mousedown', onDown, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [onClose]);

  return { ref, pos };
}
