import crypto from 'node:crypto';

/** Where the service serves proxied preview images (under the API prefix). */
export const PREVIEW_IMAGE_PATH = '/link-previews/image';

/** Raster formats passed through; SVG (which may carry script) and anything else are refused. */
export const PROXIED_IMAGE_TYPES = new Set([
  'image/png',
  'image/jpeg',
  'image/gif',
  'image/webp',
  'image/avif',
  'image/bmp',
  'image/x-icon',
  'image/vnd.microsoft.icon',
]);

/**
 * Signs the image addresses a preview names, so that the proxy fetches only what a signed-in
 * user's preview named (an image tag cannot carry a bearer token) and is no open relay.
 */
export class ImageSigner {
  private readonly key: Buffer;

  constructor(secret: Uint8Array) {
    this.key = crypto.createHmac('sha256', secret).update('kavrim link preview images').digest();
  }

  signature(url: string): string {
    return crypto.createHmac('sha256', this.key).update(url).digest('base64url');
  }

  verify(url: string, signature: string): boolean {
    const expected = Buffer.from(this.signature(url));
    const given = Buffer.from(signature);
    return expected.length === given.length && crypto.timingSafeEqual(expected, given);
  }

  /** The media path of the proxied image (the client's media rule turns it into the service's address). */
  mediaPath(url: string, apiPrefix: string): string {
    const query = new URLSearchParams({ url, sig: this.signature(url) });
    return `media${apiPrefix}${PREVIEW_IMAGE_PATH}?${query.toString()}`;
  }
}
