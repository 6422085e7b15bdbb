import type { FastifyPluginAsync } from 'fastify';
import type { HealthResponse } from '@kavrim/contract';

export const healthRoutes: FastifyPluginAsync = async (app) => {
  app.get('/health', async (): Promise<HealthResponse> => ({ status: 'ok' }));
};
