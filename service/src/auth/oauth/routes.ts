import type { FastifyPluginAsync, FastifyReply } from 'fastify';
import { z } from 'zod';
import type { OAuthProvider } from '@kavrim/contract';
import { API_PREFIX } from '@kavrim/contract';
import { completeOAuth, type OAuthSource } from './completion.js';
import { chooserPage, completionPage, errorPage, type Page } from './pages.js';
import { singleUseTokens } from '../../storage/singleUseTokens.js';
import { createLocalIdentity, findLocalIdentity, recentLocalIdentities } from './identities.js';

const STATE_TTL_MS = 10 * 60 * 1000;
// Start pages can be requested by anyone: the oldest states give way rather than memory growing.
const MAX_STATES = 10_000;

const startQuery = z.object({ source: z.enum(['desktop', 'web']).catch('web') });
const completeQuery = z.object({
  provider: z.enum(['google', 'steam']),
  source: z.enum(['desktop', 'web']),
  state: z.string().min(1).max(128),
  identity: z.string().min(1).max(64),
  email: z.string().trim().max(254).optional(),
  name: z.string().trim().max(32).optional(),
});

function send(reply: FastifyReply, view: Page, status = 200): FastifyReply {
  return reply.status(status).headers(view.headers).send(view.html);
}

/**
 * Google and Steam sign-in without outside providers: the start addresses lead to a local page
 * where the user picks or creates an identity, and the result returns exactly as a provider's would.
 * The state value binds a completion to a start page this service handed out (no forced sign-ins).
 */
export const oauthRoutes: FastifyPluginAsync = async (app) => {
  // Shared through Redis when several processes serve: the start page and its completion may
  // reach different ones.
  const states = singleUseTokens(app.redis, 'oauth-state', { ttlMs: STATE_TTL_MS, max: MAX_STATES });

  const start = (provider: OAuthProvider) => async (req: { query: unknown }, reply: FastifyReply) => {
    const { source } = startQuery.parse(req.query ?? {});
    const identities = await recentLocalIdentities(app.db, provider, 20);
    return send(
      reply,
      chooserPage(provider, source, await states.issue(), `${API_PREFIX}/auth/oauth/local/complete`, identities),
    );
  };

  app.get('/google/start', start('google'));
  app.get('/google', start('google'));
  app.get('/steam', start('steam'));
  app.get('/steam/start', start('steam'));

  app.get('/oauth/local/complete', async (req, reply) => {
    const parsed = completeQuery.safeParse(req.query ?? {});
    if (!parsed.success) return send(reply, errorPage('The sign-in request was incomplete.'), 400);
    const query = parsed.data;
    if (!(await states.take(query.state)))
      return send(reply, errorPage('This sign-in page expired. Start again from Kavrim.'), 400);
    const provider = query.provider as OAuthProvider;
    let identity;
    if (query.identity === 'new') {
      const name = query.name;
      const email = provider === 'google' ? query.email : undefined;
      if (!name || (provider === 'google' && !(email && z.email().safeParse(email).success))) {
        return send(reply, errorPage('A name (and for Google a valid e-mail address) is required.'), 400);
      }
      identity = await createLocalIdentity(app.db, { provider, displayName: name, email: email ?? null });
    } else {
      identity = await findLocalIdentity(app.db, provider, query.identity);
    }
    if (!identity) return send(reply, errorPage('That identity is unknown here.'), 400);
    const agent = req.headers['user-agent'];
    const outcome = await completeOAuth(
      app,
      {
        provider,
        providerUserId: identity.providerUserId,
        // Steam never reports an address.
        email: provider === 'google' ? identity.email : null,
        displayName: identity.displayName,
      },
      { deviceInfo: typeof agent === 'string' ? agent : null, ipAddress: req.ip ?? null },
    );
    return send(reply, completionPage(outcome, query.source as OAuthSource, app.config.corsOrigins));
  });
};
