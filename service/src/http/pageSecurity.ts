import type { FastifyInstance } from 'fastify';
import { API_PREFIX } from '@kavrim/contract';
import { UPLOADS_URL_PREFIX } from '../uploads/files.js';

// Outside hosts the page loads from, as the desktop window's policy allows them.
const FONT_STYLESHEETS = 'https://fonts.googleapis.com';
const FONT_FILES = 'https://fonts.gstatic.com';
const RIOT_DATA_DRAGON = 'https://ddragon.leagueoflegends.com';
const IMAGE_HOSTS = [
  RIOT_DATA_DRAGON,
  'https://cdn.cloudflare.steamstatic.com',
  'https://*.akamaihd.net',
  'https://raw.communitydragon.org',
  'https://media.valorant-api.com',
  'https://cdn.jsdelivr.net',
  'https://twemoji.maxcdn.com',
  'https://abs.twimg.com',
  'https://*.giphy.com',
  'https://media.giphy.com',
  'https://i.giphy.com',
  'https://upload.wikimedia.org',
];

/**
 * The content security policy of the page when the service serves it to a browser: the desktop
 * window's policy with the service's own origin as 'self' (REST, Socket.IO and uploads share it),
 * the media server's address, and no framing by anyone.
 */
export function browserPagePolicy(mediaOrigins: readonly string[]): string {
  return [
    "default-src 'self'",
    ['connect-src', "'self'", ...mediaOrigins, FONT_STYLESHEETS, FONT_FILES, RIOT_DATA_DRAGON].join(' '),
    ['img-src', "'self'", 'data:', 'blob:', ...IMAGE_HOSTS].join(' '),
    `style-src 'self' 'unsafe-inline' ${FONT_STYLESHEETS}`,
    `font-src 'self' ${FONT_FILES}`,
    "media-src 'self' blob:",
    // WebAssembly (the voice room's noise suppressor) is compiled from the page's own files.
    "script-src 'self' 'unsafe-inline' blob: 'wasm-unsafe-eval'",
    "worker-src 'self' blob:",
    "object-src 'none'",
    "base-uri 'self'",
    "frame-ancestors 'none'",
  ].join('; ');
}

/**
 * Security headers on every answer: never sniffed, never framed; pages (HTML outside the API and
 * the uploads, which carry their own) get the browser page policy. Answers that set their own
 * policy (the sign-in stand-in pages) keep it.
 */
export function installPageSecurity(app: FastifyInstance, mediaOrigins: readonly string[]): void {
  const policy = browserPagePolicy(mediaOrigins);
  app.addHook('onSend', async (req, reply, payload) => {
    reply.header('x-content-type-options', 'nosniff');
    if (!reply.hasHeader('x-frame-options')) reply.header('x-frame-options', 'DENY');
    const type = String(reply.getHeader('content-type') ?? '');
    const isPage =
      type.startsWith('text/html') && !req.url.startsWith(`${API_PREFIX}/`) && !req.url.startsWith(UPLOADS_URL_PREFIX);
    if (isPage && !reply.hasHeader('content-security-policy')) {
      reply.header('content-security-policy', policy);
      reply.header('referrer-policy', 'no-referrer');
    }
    return payload;
  });
}
