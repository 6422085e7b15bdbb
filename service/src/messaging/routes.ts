import type { FastifyPluginAsync } from 'fastify';
import { messagingContext } from './context.js';
import { messageRoutes } from './messageRoutes.js';
import { reactionPinRoutes } from './reactionPinRoutes.js';
import './errors.js';
import '../wallet/errors.js';

/** Channel messages, reactions, pins, slow mode, GIFs and stickers; mounted under `/api/v1`. Needs `app.realtime`. */
export const messagingRoutes: FastifyPluginAsync = async (app) => {
  const ctx = messagingContext(app);
  messageRoutes(app, ctx);
  reactionPinRoutes(app, ctx);
};
