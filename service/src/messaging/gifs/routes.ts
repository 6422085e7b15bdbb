import type { FastifyInstance } from 'fastify';
import type { GifPage } from '@kavrim/contract';
import { requireAuth } from '../../auth/guard.js';
import { apiError } from '../../errors/catalogue.js';
import { parseInput } from '../../http/validation.js';
import { BUILTIN_IMAGE_HEADERS } from '../mediaPaths.js';
import { gifQuery } from '../schemas.js';
import type { GifSource } from './gifSource.js';
import { LOCAL_GIF_ROUTE, localGifBytes } from './localGifs.js';

/** `GET /gifs/trending`, `GET /gifs/search` (signed in) and the local set's images (public, like uploads). */
export function gifRoutes(app: FastifyInstance, source: GifSource): void {
  const auth = { preHandler: requireAuth };

  app.get('/gifs/trending', auth, async (req): Promise<GifPage> => {
    const { limit, pos } = parseInput(gifQuery, req.query);
    return source.page({ limit, pos });
  });

  app.get('/gifs/search', auth, async (req): Promise<GifPage> => {
    const { q, limit, pos } = parseInput(gifQuery, req.query);
    return source.page({ q, limit, pos });
  });

  app.get(LOCAL_GIF_ROUTE, async (req, reply) => {
    const { file } = req.params as { file: string };
    const match = /^([a-z]{1,32})\.gif$/.exec(file);
    const bytes = match ? localGifBytes(match[1]!) : null;
    if (!bytes) throw apiError('NOT_FOUND');
    return reply.headers(BUILTIN_IMAGE_HEADERS).type('image/gif').send(bytes);
  });
}
