import { hostOpener, isInHost } from '../../core/host';

const OPENABLE = new Set(['http:', 'https:', 'mailto:']);

/** The URL when it may be opened (http, https and mailto only), else null. */
export function openableUrl(raw: string): string | null {
  try {
    const url = new URL(raw);
    return OPENABLE.has(url.protocol) ? url.href : null;
  } catch {
    return null;
  }
}

/**
 * Opens a link from message content in the system browser: the host's opener inside the desktop
 * window, a new tab without access to this page in a browser. Anything but http, https and mailto
 * is ignored.
 */
export function openExternal(raw: string): void {
  const url = openableUrl(raw);
  if (!url) return;
  if (isInHost()) {
    hostOpener.openUrl(url).catch(() => undefined);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
