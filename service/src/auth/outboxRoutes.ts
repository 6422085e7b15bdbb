import type { FastifyPluginAsync } from 'fastify';
import { z } from 'zod';
import type { OutboxMessage } from '@kavrim/contract';
import { parseInput, fields } from '../http/validation.js';

/** The development outbox (`GET /dev/outbox?email=`); mounted only with KAVRIM_DEV=1. */
export const outboxRoutes: FastifyPluginAsync = async (app) => {
  app.get('/dev/outbox', async (req): Promise<OutboxMessage[]> => {
    const { email } = parseInput(z.object({ email: fields.email }), req.query);
    return app.outbox.for(email);
  });
};
