import type { FastifyPluginAsync } from 'fastify';
import { API_PREFIX, type LinkPreview } from '@kavrim/contract';
import { requireAuth } from '../auth/guard.js';
import { loadTokenSecret } from '../auth/secret.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import { AddressFilter } from './addressFilter.js';
import { ImageSigner, PREVIEW_IMAGE_PATH, PROXIED_IMAGE_TYPES } from './imageProxy.js';
import { LinkPreviews } from './previews.js';
import { SafeFetcher } from './safeFetch.js';
import { imageQuery, previewQuery } from './schemas.js';
import './settings.js';

/**
 * `GET /channels/link-preview?url=` (signed in): what the linked page says about itself, or an
 * empty preview for any page that cannot be read (an internal address is answered like a dead
 * link, so the endpoint tells nothing about the network behind the service).
 * `GET /link-previews/image?url=&sig=`: a preview's image through the service; only addresses a
 * preview named (signed by the service) are fetched.
 */
export const linkPreviewRoutes: FastifyPluginAsync = async (app) => {
  const signer = new ImageSigner(loadTokenSecret(app.config.tokenSecret, app.config.dataDir));
  const fetcher = new SafeFetcher(new AddressFilter(app.config.linkPreviewAllowedTargets ?? []));
  const previews = new LinkPreviews(fetcher, (url) => signer.mediaPath(url, API_PREFIX), PROXIED_IMAGE_TYPES);

  app.get('/channels/link-preview', { preHandler: requireAuth }, async (req): Promise<LinkPreview> => {
    const { url } = parseInput(previewQuery, req.query);
    return previews.preview(new URL(url).href);
  });

  app.get(PREVIEW_IMAGE_PATH, async (req, reply) => {
    const { url, sig } = parseInput(imageQuery, req.query);
    if (!signer.verify(url, sig)) throw apiError('FORBIDDEN', { message: 'This image address was not issued here' });
    const image = await previews.image(url);
    if (!image) throw apiError('NOT_FOUND', { message: 'Image not available' });
    return reply
      .header('content-type', image.contentType)
      .header('x-content-type-options', 'nosniff')
      .header('content-security-policy', "default-src 'none'; sandbox")
      .header('cache-control', 'public, max-age=86400')
      .send(image.body);
  });
};
