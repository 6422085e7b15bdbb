import { hostOpener, hostWindow, isInHost } from '../../core/host';

/** The public web site (terms, privacy, data disclosure); the host or a build may set another. */
export function publicSiteUrl(): string {
  const injected = (window.__KAVRIM_CONFIG__ as { webUrl?: string } | undefined)?.webUrl;
  const built = import.meta.env.VITE_KAVRIM_WEB_URL as string | undefined;
  return (injected || built || 'https://kavrim.app').replace(/\/+$/, '');
}

/** Opens a page in the user's browser: the host's opener inside the host, a new tab otherwise. */
export function openInBrowser(url: string): void {
  if (isInHost()) {
    hostOpener.openUrl(url).catch(() => undefined);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

/** The corner close button (shown inside the host only): hides the window, the program stays in the tray. */
export function closeWindow(): void {
  hostWindow.hide().catch(() => undefined);
}

/**
 * The sign-in screens have no title bar: inside the host, pressing on the background around the
 * card moves the undecorated window.
 */
export function dragWindowFromBackground(event: {
  button: number;
  target: EventTarget;
  currentTarget: EventTarget;
}): void {
  if (!isInHost() || event.button !== 0 || event.target !== event.currentTarget) return;
  hostWindow.startDragging().catch(() => undefined);
}
