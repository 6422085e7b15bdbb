import type { FastifyPluginAsync } from 'fastify';
import type { CurrentUser, CustomStatusAnswer, MusicActivityAnswer, UserCardRecord } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { findUserById, toCurrentUser } from '../auth/users.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import { PresenceDirectory } from './directory.js';
import { musicStandIns } from './musicProviders.js';
import {
  customStatusBody,
  platformParams,
  standInTrackBody,
  statusBody,
  userParams,
  userPlatformParams,
} from './schemas.js';
import { PresenceVisibility } from './visibility.js';

/**
 * Statuses, custom status, the user card's record and music activity; mounted under `/api/v1`.
 * Needs `app.realtime`. Conversation members hear each other's presence from here on.
 */
export const presenceRoutes: FastifyPluginAsync = async (app) => {
  const recorder = app.realtime.presence;
  const directory = new PresenceDirectory(app.db, recorder);
  const visibility = new PresenceVisibility(app.db, recorder);
  recorder.addAudience(visibility.dmPeersOf);
  const music = musicStandIns();
  const auth = { preHandler: requireAuth };

  const ownRecord = async (userId: string): Promise<CurrentUser> => {
    const row = await findUserById(app.db, userId);
    if (!row) throw apiError('UNAUTHORIZED');
    return toCurrentUser(row);
  };

  /** Refuses a user the viewer does not share a server, conversation or friendship with. */
  const requireVisible = async (viewerId: string, userId: string): Promise<void> => {
    if (!(await visibility.canSee(viewerId, userId))) throw apiError('NOT_FOUND', { message: 'User not found' });
  };

  // Only the user's own record; the chosen status is stored and announced to those who see them.
  app.patch('/users/:userId', auth, async (req): Promise<CurrentUser> => {
    const { userId } = parseInput(userParams, req.params);
    const self = authOf(req).userId;
    if (userId !== self && userId !== 'me') {
      throw apiError('FORBIDDEN', { message: 'You can only change your own status' });
    }
    const { status } = parseInput(statusBody, req.body);
    await recorder.setStatus(self, status);
    return ownRecord(self);
  });

  app.patch('/users/me/status', auth, async (req): Promise<CustomStatusAnswer> => {
    const { customStatus } = parseInput(customStatusBody, req.body);
    const text = customStatus?.trim() || null;
    await directory.setCustomStatus(authOf(req).userId, text);
    return { customStatus: text };
  });

  app.get('/users/:userId', auth, async (req): Promise<UserCardRecord> => {
    const { userId } = parseInput(userParams, req.params);
    const viewer = authOf(req).userId;
    const target = userId === 'me' ? viewer : userId;
    await requireVisible(viewer, target);
    const card = await directory.cardOf(target);
    if (!card) throw apiError('NOT_FOUND', { message: 'User not found' });
    return card;
  });

  app.get('/platforms/:platform/activity', auth, async (req): Promise<MusicActivityAnswer> => {
    const { platform } = parseInput(platformParams, req.params);
    return { activity: await music[platform].activityOf(authOf(req).userId) };
  });

  // Another user's music, for those who may see them; nothing while they appear offline.
  app.get('/platforms/:platform/users/:userId/activity', auth, async (req): Promise<MusicActivityAnswer> => {
    const { platform, userId } = parseInput(userPlatformParams, req.params);
    const viewer = authOf(req).userId;
    await requireVisible(viewer, userId);
    if (viewer !== userId && (await recorder.effectiveStatus(userId)) === 'OFFLINE') return { activity: null };
    return { activity: await music[platform].activityOf(userId) };
  });

  // The development service lets a user tell the local stand-in what they are hearing.
  if (app.config.dev) {
    app.put('/dev/platforms/:platform/now-playing', auth, async (req): Promise<MusicActivityAnswer> => {
      const { platform } = parseInput(platformParams, req.params);
      const track = parseInput(standInTrackBody, req.body);
      const userId = authOf(req).userId;
      music[platform].play(userId, track);
      return { activity: await music[platform].activityOf(userId) };
    });
    app.delete('/dev/platforms/:platform/now-playing', auth, async (req): Promise<MusicActivityAnswer> => {
      const { platform } = parseInput(platformParams, req.params);
      music[platform].stop(authOf(req).userId);
      return { activity: null };
    });
  }
};
