import crypto from 'node:crypto';
import type { OAuthProvider } from '@kavrim/contract';
import type { OAuthOutcome, OAuthSource } from './completion.js';
import { callbackFragmentOf, deepLinkOf, popupPayloadOf } from './completion.js';

const PROVIDER_NAMES: Record<OAuthProvider, string> = { google: 'Google', steam: 'Steam' };

export interface Page {
  html: string;
  headers: Record<string, string>;
}

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

/** JSON safe to place inside a script element. */
function scriptJson(value: unknown): string {
  return JSON.stringify(value).replace(/</g, '\\u003c').replace(/>/g, '\\u003e').replace(/&/g, '\\u0026');
}

function page(title: string, body: string, script?: string): Page {
  const nonce = crypto.randomBytes(16).toString('base64');
  const csp = [
    "default-src 'none'",
    "style-src 'unsafe-inline'",
    script ? `script-src 'nonce-${nonce}'` : '',
    "form-action 'self'",
    "base-uri 'none'",
    "frame-ancestors 'none'",
  ]
    .filter(Boolean)
    .join('; ');
  const html = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font-family:system-ui,sans-serif;background:#111318;color:#e8e8ee;margin:0;padding:32px;}
main{max-width:420px;margin:0 auto;} h1{font-size:20px;} .note{color:#9a9aa8;font-size:13px;}
button,a.button{display:block;width:100%;box-sizing:border-box;margin:8px 0;padding:10px;border-radius:8px;border:0;
background:#5b5bf0;color:#fff;font-size:15px;text-align:center;text-decoration:none;cursor:pointer;}
input{width:100%;box-sizing:border-box;padding:9px;margin:4px 0 10px;border-radius:6px;border:1px solid #333;background:#1b1d24;color:#fff;}
fieldset{border:1px solid #2a2c35;border-radius:8px;margin:16px 0;padding:12px;}
</style></head><body><main>${body}</main>${script ? `<script nonce="${nonce}">${script}</script>` : ''}</body></html>`;
  return {
    html,
    headers: {
      'content-type': 'text/html; charset=utf-8',
      'cache-control': 'no-store',
      'referrer-policy': 'no-referrer',
      'content-security-policy': csp,
      'x-content-type-options': 'nosniff',
    },
  };
}

/** The fields every stand-in form carries along. */
function carried(fields: Record<string, string>): string {
  return Object.entries(fields)
    .map(([name, value]) => `<input type="hidden" name="${name}" value="${escapeHtml(value)}">`)
    .join('\n');
}

/**
 * The local stand-in for a provider's consent screen. It lists nobody: whoever uses it names an
 * address and proves it with a code sent there, exactly as registration does.
 */
export function chooserPage(provider: OAuthProvider, source: OAuthSource, state: string, codeUrl: string): Page {
  const name = PROVIDER_NAMES[provider];
  const why =
    provider === 'google'
      ? 'Your address is the Google identity: a code sent to it proves it is yours.'
      : 'Steam shares no address with Kavrim; this one only finds your local Steam identity again, after a code sent to it proves it is yours.';
  const body = `<h1>Sign in with ${name}</h1>
<p class="note">This Kavrim service has no ${name} sign-in configured, so this local page stands in for it.
Nothing leaves this machine.</p>
<p class="note">${why}</p>
<form method="get" action="${escapeHtml(codeUrl)}">${carried({ provider, source, state })}
<label>E-mail<input name="email" type="email" required maxlength="254" autocomplete="email"></label>
<label>Name (for a new identity)<input name="name" maxlength="32" autocomplete="off"></label>
<button type="submit">Continue</button></form>`;
  return page(`Sign in with ${name} (local)`, body);
}

/** Asks for the code sent to the address. */
export function codePage(
  provider: OAuthProvider,
  fields: { source: OAuthSource; state: string; email: string; name: string },
  completeUrl: string,
): Page {
  const body = `<h1>Check your e-mail</h1>
<p>We sent a 6-digit code to ${escapeHtml(fields.email)}.</p>
<form method="get" action="${escapeHtml(completeUrl)}">${carried({ provider, ...fields })}
<label>Code<input name="code" inputmode="numeric" autocomplete="one-time-code" required maxlength="12"></label>
<button type="submit">Verify</button></form>`;
  return page(`Sign in with ${PROVIDER_NAMES[provider]} (local)`, body);
}

/** Hands the result back: a deep link for the desktop, the pop-up protocol or callback page for a browser. */
export function completionPage(outcome: OAuthOutcome, source: OAuthSource, openerOrigins: string[]): Page {
  if (source === 'desktop') {
    const link = deepLinkOf(outcome);
    return page(
      'Return to Kavrim',
      `<h1>Signed in</h1><p>Kavrim should open now. If it does not, use the button below.</p>
<a class="button" id="open" href="${escapeHtml(link)}">Open Kavrim</a>
<p class="note">You can close this tab afterwards.</p>`,
      `location.href = ${scriptJson(link)};`,
    );
  }
  const payload = popupPayloadOf(outcome);
  const prefix = payload.type === 'kavrim-oauth' ? 'kavrim-oauth:' : 'kavrim-oauth-profile:';
  const title = prefix + Buffer.from(JSON.stringify(payload), 'utf8').toString('base64');
  const script = `(function () {
  var payload = ${scriptJson(payload)};
  var origins = ${scriptJson(openerOrigins)};
  if (window.opener && !window.opener.closed) {
    document.title = ${scriptJson(title)};
    origins.concat([location.origin]).forEach(function (origin) {
      try { window.opener.postMessage(payload, origin); } catch (e) {}
    });
  } else {
    location.replace('/auth/oauth-callback#' + ${scriptJson(callbackFragmentOf(outcome))});
  }
})();`;
  return page('Kavrim sign-in', '<h1>Signed in</h1><p class="note">Returning to Kavrim…</p>', script);
}

export function errorPage(message: string): Page {
  return page('Kavrim sign-in', `<h1>Sign-in did not finish</h1><p>${escapeHtml(message)}</p>`);
}
