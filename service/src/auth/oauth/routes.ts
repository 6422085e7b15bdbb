import type { FastifyPluginAsync, FastifyReply, FastifyRequest } from 'fastify';
import { z } from 'zod';
import type { OAuthProvider } from '@kavrim/contract';
import { API_PREFIX } from '@kavrim/contract';
import { ApiError } from '../../errors/ApiError.js';
import { fields } from '../../http/validation.js';
import { singleUseTokens } from '../../storage/singleUseTokens.js';
import { ensureWithin, perClientLimit } from '../../throttle/plugin.js';
import { completeOAuth, type OAuthSource } from './completion.js';
import { chooserPage, codePage, completionPage, errorPage, type Page } from './pages.js';
import { createLocalIdentity, findLocalIdentityByEmail } from './identities.js';

const STATE_TTL_MS = 10 * 60 * 1000;
// Start pages can be requested by anyone: the oldest states give way rather than memory growing.
const MAX_STATES = 10_000;
const DAY_MS = 24 * 60 * 60 * 1000;

const startQuery = z.object({ source: z.enum(['desktop', 'web']).catch('web') });
const flowFields = {
  provider: z.enum(['google', 'steam']),
  source: z.enum(['desktop', 'web']),
  state: z.string().min(1).max(128),
  email: fields.email,
  name: z
    .union([z.literal(''), fields.displayName])
    .optional()
    .default(''),
};
const codeQuery = z.object(flowFields);
const completeQuery = z.object({ ...flowFields, code: fields.code });

function send(reply: FastifyReply, view: Page, status = 200): FastifyReply {
  return reply.status(status).headers(view.headers).send(view.html);
}

/** A refusal of the catalogue (cooldown, throttle, wrong code) as the stand-in's own page. */
function refusalPage(reply: FastifyReply, err: unknown): FastifyReply {
  if (!(err instanceof ApiError)) throw err;
  const text =
    err.body.code === 'OTP_COOLDOWN' ? `Wait ${err.body.current ?? 60} s before asking for another code.` : err.message;
  return send(reply, errorPage(`${text} Start again from Kavrim.`), err.statusCode);
}

/**
 * Google and Steam sign-in without outside providers: the start addresses lead to a local page
 * where the user names an address and proves it with a one-time code, and the result returns
 * exactly as a provider's would. The page lists nobody and vouches only for proven addresses.
 * Each step's state value is single-use and handed out by the step before (no forced sign-ins).
 * Switched off with KAVRIM_OAUTH_STANDIN=0 (a deployment with real providers).
 */
export const oauthRoutes: FastifyPluginAsync = async (app) => {
  // Shared through Redis when several processes serve: the start page and its completion may
  // reach different ones.
  const states = singleUseTokens(app.redis, 'oauth-state', { ttlMs: STATE_TTL_MS, max: MAX_STATES });
  const limited = { config: perClientLimit(app) };
  const codeUrl = `${API_PREFIX}/auth/oauth/local/code`;
  const completeUrl = `${API_PREFIX}/auth/oauth/local/complete`;

  const start = (provider: OAuthProvider) => async (req: FastifyRequest, reply: FastifyReply) => {
    if (!app.config.oauthStandIn) {
      return send(
        reply,
        errorPage(`${provider === 'google' ? 'Google' : 'Steam'} sign-in is not available here.`),
        404,
      );
    }
    const { source } = startQuery.parse(req.query ?? {});
    return send(reply, chooserPage(provider, source, await states.issue(), codeUrl));
  };

  app.get('/google/start', start('google'));
  app.get('/google', start('google'));
  app.get('/steam', start('steam'));
  app.get('/steam/start', start('steam'));

  // Step 2: a code to the named address, and the page that asks for it.
  app.get('/oauth/local/code', limited, async (req, reply) => {
    if (!app.config.oauthStandIn) return send(reply, errorPage('This sign-in is not available here.'), 404);
    const parsed = codeQuery.safeParse(req.query ?? {});
    if (!parsed.success) {
      return send(reply, errorPage('A valid e-mail address (and a name of visible characters) is required.'), 400);
    }
    const query = parsed.data;
    if (!(await states.take(query.state))) {
      return send(reply, errorPage('This sign-in page expired. Start again from Kavrim.'), 400);
    }
    const daily = `codes:${query.email.toLowerCase()}`;
    try {
      await ensureWithin(app.throttles, daily, app.config.throttle.codesPerAddressPerDay, DAY_MS);
      const code = await app.oneTimeCodes.issue(query.email, 'oauth');
      await app.throttles.hit(daily, app.config.throttle.codesPerAddressPerDay, DAY_MS);
      app.outbox.sendCode(query.email, 'oauth', code);
    } catch (err) {
      return refusalPage(reply, err);
    }
    const next = { source: query.source, state: await states.issue(), email: query.email, name: query.name };
    return send(reply, codePage(query.provider, next, completeUrl));
  });

  // Step 3: a proven address signs in with its identity (made on first use).
  app.get('/oauth/local/complete', limited, async (req, reply) => {
    if (!app.config.oauthStandIn) return send(reply, errorPage('This sign-in is not available here.'), 404);
    const parsed = completeQuery.safeParse(req.query ?? {});
    if (!parsed.success) return send(reply, errorPage('The sign-in request was incomplete.'), 400);
    const query = parsed.data;
    if (!(await states.take(query.state))) {
      return send(reply, errorPage('This sign-in page expired. Start again from Kavrim.'), 400);
    }
    try {
      await app.oneTimeCodes.consumeCode(query.email, 'oauth', query.code);
    } catch (err) {
      return refusalPage(reply, err);
    }
    const provider = query.provider as OAuthProvider;
    const identity =
      (await findLocalIdentityByEmail(app.db, provider, query.email)) ??
      (await createLocalIdentity(app.db, {
        provider,
        displayName: query.name || query.email.split('@')[0]!.slice(0, 32),
        email: query.email,
      }));
    const agent = req.headers['user-agent'];
    const outcome = await completeOAuth(
      app,
      {
        provider,
        providerUserId: identity.providerUserId,
        // Steam never reports an address; the one proven here only found the identity.
        email: provider === 'google' ? query.email : null,
        displayName: identity.displayName,
      },
      { deviceInfo: typeof agent === 'string' ? agent : null, ipAddress: req.ip ?? null },
    );
    return send(reply, completionPage(outcome, query.source as OAuthSource, app.config.corsOrigins));
  });
};
