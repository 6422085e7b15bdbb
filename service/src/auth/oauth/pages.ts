import crypto from 'node:crypto';
import type { OAuthProvider } from '@kavrim/contract';
import type { OAuthOutcome, OAuthSource } from './completion.js';
import { callbackFragmentOf, deepLinkOf, popupPayloadOf } from './completion.js';
import type { LocalIdentity } from './identities.js';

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

/** The local stand-in for a provider's consent screen. */
export function chooserPage(
  provider: OAuthProvider,
  source: OAuthSource,
  state: string,
  completeUrl: string,
  identities: LocalIdentity[],
): Page {
  const name = PROVIDER_NAMES[provider];
  const hidden = `<input type="hidden" name="provider" value="${provider}">
<input type="hidden" name="source" value="${source}"><input type="hidden" name="state" value="${escapeHtml(state)}">`;
  const existing = identities
    .map(
      (identity) => `<form method="get" action="${escapeHtml(completeUrl)}">${hidden}
<input type="hidden" name="identity" value="${escapeHtml(identity.providerUserId)}">
<button type="submit" data-identity="${escapeHtml(identity.providerUserId)}">Continue as ${escapeHtml(identity.displayName)}${
        identity.email ? ` (${escapeHtml(identity.email)})` : ''
      }</button></form>`,
    )
    .join('\n');
  const emailField =
    provider === 'google'
      ? '<label>E-mail<input name="email" type="email" required maxlength="254" autocomplete="off"></label>'
      : '';
  const body = `<h1>Sign in with ${name}</h1>
<p class="note">This Kavrim service has no ${name} sign-in configured, so this local page stands in for it.
Pick an identity or create one; nothing leaves this machine.</p>
${existing ? `<fieldset><legend>Identities used here before</legend>${existing}</fieldset>` : ''}
<fieldset><legend>New ${name} identity</legend>
<form method="get" action="${escapeHtml(completeUrl)}">${hidden}
<input type="hidden" name="identity" value="new">
${emailField}<label>Name<input name="name" required maxlength="32" autocomplete="off"></label>
<button type="submit">Continue</button></form></fieldset>`;
  return page(`Sign in with ${name} (local)`, body);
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
