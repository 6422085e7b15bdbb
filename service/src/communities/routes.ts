import type { FastifyPluginAsync } from 'fastify';
import { categoryRoutes } from './categoryRoutes.js';
import { channelRoutes } from './channelRoutes.js';
import { communityContext } from './context.js';
import { inviteRoutes } from './inviteRoutes.js';
import { memberRoutes } from './memberRoutes.js';
import { serverRoutes } from './serverRoutes.js';
import { roleContext } from './roles/context.js';
import { overrideRoutes } from './roles/overrideRoutes.js';
import { roleRoutes } from './roles/roleRoutes.js';
import './errors.js';

/** Servers, members, invites, channels, categories, roles and overrides; mounted under `/api/v1`. Needs `app.realtime`. */
export const communityRoutes: FastifyPluginAsync = async (app) => {
  const ctx = communityContext(app);
  serverRoutes(app, ctx);
  memberRoutes(app, ctx);
  inviteRoutes(app, ctx);
  channelRoutes(app, ctx);
  categoryRoutes(app, ctx);
  const roles = roleContext(app, ctx);
  roleRoutes(app, roles);
  overrideRoutes(app, roles);
};
