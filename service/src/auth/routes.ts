import type { FastifyPluginAsync, FastifyRequest } from 'fastify';
import type {
  AuthResponse,
  CurrentUser,
  OtpType,
  OtpVerifyResponse,
  RefreshResponse,
  SessionRecord,
} from '@kavrim/contract';
import { parseInput } from '../http/validation.js';
import { apiError } from '../errors/catalogue.js';
import './errors.js';
import { authOf, bearerToken, requireAuth } from './guard.js';
import { dummyPasswordHash, hashPassword, verifyPassword } from './passwords.js';
import {
  completeSetup,
  findUserByEmail,
  findUserById,
  setPasswordHash,
  toCurrentUser,
  toSignedInUser,
  usernameTaken,
} from './users.js';
import { registerAccount } from './registration.js';
import { ensureWithin, perClientLimit } from '../throttle/plugin.js';
import {
  changePasswordBody,
  completeSetupBody,
  loginBody,
  otpSendBody,
  otpVerifyBody,
  refreshBody,
  registerBody,
  resetPasswordBody,
  sessionParams,
} from './schemas.js';

const ok = { success: true } as const;

const LOGIN_WINDOW_MS = 15 * 60 * 1000;
const DAY_MS = 24 * 60 * 60 * 1000;

function deviceFacts(req: FastifyRequest): { deviceInfo: string | null; ipAddress: string | null } {
  const agent = req.headers['user-agent'];
  return { deviceInfo: typeof agent === 'string' ? agent : null, ipAddress: req.ip ?? null };
}

export const authRoutes: FastifyPluginAsync = async (app) => {
  const limited = { config: perClientLimit(app) };
  const { loginFailuresPerAddress, codesPerAddressPerDay } = app.config.throttle;

  app.post('/login', limited, async (req): Promise<AuthResponse> => {
    const body = parseInput(loginBody, req.body);
    // Failed sign-ins are counted per address, known or not, so that guessing one password is slow.
    const failures = `login:${body.email.toLowerCase()}`;
    await ensureWithin(app.throttles, failures, loginFailuresPerAddress, LOGIN_WINDOW_MS);
    const user = await findUserByEmail(app.db, body.email);
    // Unknown addresses still pay for a hash so that timing does not tell which addresses exist.
    const valid = await verifyPassword(body.password, user?.password_hash ?? (await dummyPasswordHash));
    if (!user || !user.password_hash || !valid) {
      await app.throttles.hit(failures, loginFailuresPerAddress, LOGIN_WINDOW_MS);
      throw apiError('INVALID_CREDENTIALS');
    }
    await app.throttles.reset(failures);
    const { accessToken, refreshToken } = await app.sessions.open(user.id, deviceFacts(req));
    return { tokens: { accessToken, refreshToken }, user: toSignedInUser(user) };
  });

  app.post('/register', limited, async (req): Promise<AuthResponse> => {
    const body = parseInput(registerBody, req.body);
    const user = await registerAccount(app, body);
    const { accessToken, refreshToken } = await app.sessions.open(user.id, deviceFacts(req));
    return { tokens: { accessToken, refreshToken }, user: toSignedInUser(user) };
  });

  app.post('/otp/send', limited, async (req) => {
    const body = parseInput(otpSendBody, req.body);
    const type = body.type as OtpType;
    let email = body.email;
    if (type === 'change') {
      // A password-change code always goes to the signed-in user's own address.
      const claims = await app.verifyAccessToken(bearerToken(req));
      const user = claims && (await findUserById(app.db, claims.userId));
      if (!user) throw apiError('UNAUTHORIZED');
      email = user.email;
    } else if (type === 'register' && (await findUserByEmail(app.db, email))) {
      throw apiError('EMAIL_TAKEN');
    }
    const known = type !== 'reset' || Boolean(await findUserByEmail(app.db, email));
    const daily = `codes:${email.toLowerCase()}`;
    await ensureWithin(app.throttles, daily, codesPerAddressPerDay, DAY_MS);
    // A reset code for an unknown address is made (and waits out the cooldown) like any other but
    // never sent, so that the answers, the 429s included, do not tell which addresses exist.
    const code = await app.oneTimeCodes.issue(email, type);
    await app.throttles.hit(daily, codesPerAddressPerDay, DAY_MS);
    if (known) app.outbox.sendCode(email, type, code);
    return ok;
  });

  app.post('/otp/verify', limited, async (req): Promise<OtpVerifyResponse> => {
    const body = parseInput(otpVerifyBody, req.body);
    const verificationToken = await app.oneTimeCodes.verify(body.email, body.type as OtpType, body.code);
    return { verificationToken };
  });

  app.post('/reset-password', limited, async (req) => {
    const body = parseInput(resetPasswordBody, req.body);
    await app.oneTimeCodes.consumeVerification(body.email, 'reset', body.verificationToken);
    const user = await findUserByEmail(app.db, body.email);
    if (!user) throw apiError('VERIFICATION_INVALID');
    await setPasswordHash(app.db, user.id, await hashPassword(body.newPassword));
    // Whoever knew the old password is signed out everywhere.
    await app.sessions.revokeAllExcept(user.id, null);
    return ok;
  });

  app.post('/refresh', limited, async (req): Promise<RefreshResponse> => {
    const body = parseInput(refreshBody, req.body);
    const tokens = await app.sessions.rotate(body.refreshToken, { ipAddress: req.ip ?? null });
    return { tokens };
  });

  app.post('/logout', { preHandler: requireAuth }, async (req) => {
    await app.sessions.revoke(authOf(req).sessionId);
    return ok;
  });

  app.get('/me', { preHandler: requireAuth }, async (req): Promise<CurrentUser> => {
    const user = await findUserById(app.db, authOf(req).userId);
    if (!user) throw apiError('UNAUTHORIZED');
    return toCurrentUser(user);
  });

  app.post('/change-password', { preHandler: requireAuth }, async (req) => {
    const body = parseInput(changePasswordBody, req.body);
    const claims = authOf(req);
    const user = await findUserById(app.db, claims.userId);
    if (!user) throw apiError('UNAUTHORIZED');
    if (user.password_hash && !(await verifyPassword(body.currentPassword, user.password_hash))) {
      throw apiError('WRONG_PASSWORD');
    }
    await app.oneTimeCodes.consumeCode(user.email, 'change', body.code);
    await setPasswordHash(app.db, user.id, await hashPassword(body.newPassword));
    await app.sessions.revokeAllExcept(user.id, claims.sessionId);
    return ok;
  });

  app.get('/sessions', { preHandler: requireAuth }, async (req): Promise<SessionRecord[]> => {
    const claims = authOf(req);
    return app.sessions.list(claims.userId, claims.sessionId);
  });

  app.delete('/sessions/:id', { preHandler: requireAuth }, async (req) => {
    const { id } = parseInput(sessionParams, req.params);
    if (!(await app.sessions.revokeOwn(authOf(req).userId, id))) throw apiError('SESSION_NOT_FOUND');
    return ok;
  });

  app.delete('/sessions', { preHandler: requireAuth }, async (req) => {
    const claims = authOf(req);
    await app.sessions.revokeAllExcept(claims.userId, claims.sessionId);
    return ok;
  });

  app.post('/complete-setup', { preHandler: requireAuth }, async (req): Promise<CurrentUser> => {
    const body = parseInput(completeSetupBody, req.body);
    const userId = authOf(req).userId;
    if (body.username && (await usernameTaken(app.db, body.username, userId))) throw apiError('USERNAME_TAKEN');
    await completeSetup(app.db, userId, body);
    const user = await findUserById(app.db, userId);
    if (!user) throw apiError('UNAUTHORIZED');
    return toCurrentUser(user);
  });
};
