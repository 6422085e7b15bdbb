import type { FastifyPluginAsync } from 'fastify';
import './errors.js';
import '../wallet/errors.js';

/** Channel messages, reactions, pins, slow mode, GIFs and stickers; mounted under `/api/v1`. */
export const messagingRoutes: FastifyPluginAsync = async () => {};
