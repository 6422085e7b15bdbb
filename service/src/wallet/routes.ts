import type { FastifyPluginAsync } from 'fastify';
import { z } from 'zod';
import type { NeonBalance } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { parseInput } from '../http/validation.js';
import { WalletRepository } from './repository.js';
import './errors.js';

const grantBody = z.object({
  amount: z.number({ error: 'must be a number' }).int().min(1).max(1_000_000),
});

/** `GET /neon/balance`; with `KAVRIM_DEV=1` also `POST /dev/neon/grant` (the signed-in user credits itself). */
export const walletRoutes: FastifyPluginAsync = async (app) => {
  const wallet = new WalletRepository(app.db);

  app.get('/neon/balance', { preHandler: requireAuth }, async (req): Promise<NeonBalance> => {
    return { balance: await wallet.balanceOf(authOf(req).userId) };
  });

  if (app.config.dev) {
    app.post('/dev/neon/grant', { preHandler: requireAuth }, async (req): Promise<NeonBalance> => {
      const { amount } = parseInput(grantBody, req.body);
      const userId = authOf(req).userId;
      const balance = await app.db.transaction().execute((trx) => wallet.credit(trx, userId, amount, 'GRANT', 'dev'));
      return { balance };
    });
  }
};
