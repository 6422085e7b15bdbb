import type { FastifyPluginAsync } from 'fastify';
import { z } from 'zod';
import type { OutboxMessage } from '@kavrim/contract';
import { parseInput, fields } from '../validation.js';

/** Development-only endpoints; mounted only with KAVRIM_DEV=1. */
export const devRoutes: FastifyPluginAsync = async (app) => {
  app.get('/dev/outbox', async (req): Promise<OutboxMessage[]> => {
    const { email } = parseInput(z.object({ email: fields.email }), req.query);
    return app.outbox.for(email);
  });
};
