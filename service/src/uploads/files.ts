import fs from 'node:fs';
import path from 'node:path';
import type { FastifyInstance } from 'fastify';
import fastifyStatic from '@fastify/static';

/** URL path under which the service, acting as the CDN host, serves uploaded files. */
export const UPLOADS_URL_PREFIX = '/uploads/';

export function uploadsDirOf(dataDir: string): string {
  return path.join(dataDir, 'uploads');
}

/**
 * The media path stored and returned for an upload. Clients drop the first segment and put
 * the CDN host in front, so "media/uploads/x.png" is fetched from <cdn>/uploads/x.png.
 */
export function mediaPathOf(fileName: string): string {
  return `media${UPLOADS_URL_PREFIX}${fileName}`;
}

/**
 * Serves uploads. They come from users and share the page's origin in a browser, so they are
 * sandboxed and never sniffed into HTML or script.
 */
export async function serveUploads(app: FastifyInstance): Promise<void> {
  const root = uploadsDirOf(app.config.dataDir);
  fs.mkdirSync(root, { recursive: true });
  await app.register(fastifyStatic, {
    root,
    prefix: UPLOADS_URL_PREFIX,
    decorateReply: false,
    index: false,
    list: false,
    dotfiles: 'deny',
    maxAge: '365d',
    immutable: true,
    setHeaders(res) {
      res.setHeader('X-Content-Type-Options', 'nosniff');
      res.setHeader('Content-Security-Policy', "default-src 'none'; img-src 'self'; media-src 'self'; sandbox");
      res.setHeader('Cross-Origin-Resource-Policy', 'cross-origin');
    },
  });
}
