import { parseOAuthPayload, parseOAuthTitle, type OAuthResult } from '../../core/auth';

export const POPUP_POLL_MS = 500;

/**
 * Runs a provider's sign-in in a 500 × 700 pop-up and reports its result once: read from the
 * pop-up's title (same origin) or from a message it posts. A closed pop-up ends the wait with null.
 * Returns the teardown.
 */
export function runOAuthPopup(
  url: string,
  name: string,
  onDone: (result: OAuthResult | null) => void,
  win: Window = window,
): () => void {
  const left = Math.max(0, Math.round(win.screenX + (win.outerWidth - 500) / 2));
  const top = Math.max(0, Math.round(win.screenY + (win.outerHeight - 700) / 2));
  const popup = win.open(url, name, `width=500,height=700,left=${left},top=${top}`);
  let finished = false;

  const finish = (result: OAuthResult | null) => {
    if (finished) return;
    finished = true;
    teardown();
    if (result && popup && !popup.closed) popup.close();
    onDone(result);
  };

  const onMessage = (event: MessageEvent) => {
    const result = parseOAuthPayload(event.data);
    if (result) finish(result);
  };

  const timer = win.setInterval(() => {
    if (!popup || popup.closed) {
      finish(null);
      return;
    }
    let title = '';
    try {
      title = popup.document.title;
    } catch {
      // Another origin (the provider's page): wait for the message or our own page.
      return;
    }
    const result = parseOAuthTitle(title);
    if (result) finish(result);
  }, POPUP_POLL_MS);

  win.addEventListener('message', onMessage);
  function teardown() {
    win.clearInterval(timer);
    win.removeEventListener('message', onMessage);
  }
  return () => {
    finished = true;
    teardown();
  };
}
