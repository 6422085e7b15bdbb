import type { FastifyPluginAsync } from 'fastify';
import { walletRoutes } from '../wallet/routes.js';
import { messagingContext } from './context.js';
import { gifSource } from './gifs/gifSource.js';
import { gifRoutes } from './gifs/routes.js';
import { messageRoutes } from './messageRoutes.js';
import { reactionPinRoutes } from './reactionPinRoutes.js';
import { StickerRepository } from './stickers/repository.js';
import { stickerRoutes } from './stickers/routes.js';
import './errors.js';

/**
 * Channel messages, reactions, pins, slow mode, GIFs, stickers and the Neon balance they are bought
 * with; mounted under `/api/v1`. Needs `app.realtime`.
 */
export const messagingRoutes: FastifyPluginAsync = async (app) => {
  const ctx = messagingContext(app);
  const stickers = new StickerRepository(app.db);
  await stickers.syncCatalogue();
  messageRoutes(app, ctx);
  reactionPinRoutes(app, ctx);
  gifRoutes(app, gifSource());
  stickerRoutes(app, ctx, stickers);
  await app.register(walletRoutes);
};
