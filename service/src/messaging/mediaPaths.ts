import { API_PREFIX } from '@kavrim/contract';

/**
 * The service's own images (the local GIF set, sticker images) are served under the API prefix and
 * handed out as media paths: clients drop the first segment and put the CDN host in front, so
 * "media/api/v1/gifs/local/wave.gif" is fetched from "<cdn>/api/v1/gifs/local/wave.gif", which on the
 * local service is the service itself.
 */
export function builtinMediaPath(routePath: string): string {
  return `media${API_PREFIX}${routePath}`;
}

/** Headers of the service's own images: cached for long, never sniffed, never able to run anything. */
export const BUILTIN_IMAGE_HEADERS = {
  'cache-control': 'public, max-age=86400',
  'x-content-type-options': 'nosniff',
  'content-security-policy': "default-src 'none'; style-src 'unsafe-inline'; sandbox",
  'cross-origin-resource-policy': 'cross-origin',
} as const;
