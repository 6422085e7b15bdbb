import type { FastifyPluginAsync } from 'fastify';
import type { BlockedUser, FriendActionResult, FriendRequest, Friendship } from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { parseInput } from '../http/validation.js';
import { FriendEvents } from './events.js';
import { friendIdsOf } from './relations.js';
import { FriendRepository } from './repository.js';
import { requestParams, sendRequestBody, userParams } from './schemas.js';
import { FriendService } from './service.js';

const done: FriendActionResult = { success: true };

/**
 * Friend requests, friendships and blocks, mounted under `/api/v1`. Needs `app.realtime`: the
 * "friend:" events go to the user rooms, and friends join the audience of each other's presence.
 */
export const friendRoutes: FastifyPluginAsync = async (app) => {
  const presence = app.realtime.presence;
  const friends = new FriendService(app.db, new FriendRepository(app.db, presence), new FriendEvents(app.realtime));
  presence.addAudience((userId) => friendIdsOf(app.db, userId));
  const auth = { preHandler: requireAuth };

  app.get('/friends', auth, async (req): Promise<Friendship[]> => friends.friends(authOf(req).userId));

  app.get('/friends/online', auth, async (req): Promise<Friendship[]> => friends.friends(authOf(req).userId, true));

  app.get('/friends/pending', auth, async (req): Promise<FriendRequest[]> => friends.pending(authOf(req).userId));

  app.get('/friends/blocked', auth, async (req): Promise<BlockedUser[]> => friends.blocked(authOf(req).userId));

  app.post('/friends/request', auth, async (req): Promise<FriendRequest> => {
    const { username } = parseInput(sendRequestBody, req.body);
    return friends.sendRequest(authOf(req).userId, username);
  });

  app.post('/friends/accept/:requestId', auth, async (req): Promise<FriendActionResult> => {
    const { requestId } = parseInput(requestParams, req.params);
    await friends.accept(authOf(req).userId, requestId);
    return done;
  });

  app.post('/friends/reject/:requestId', auth, async (req): Promise<FriendActionResult> => {
    const { requestId } = parseInput(requestParams, req.params);
    await friends.reject(authOf(req).userId, requestId);
    return done;
  });

  app.post('/friends/block/:userId', auth, async (req): Promise<FriendActionResult> => {
    const { userId } = parseInput(userParams, req.params);
    await friends.block(authOf(req).userId, userId);
    return done;
  });

  app.delete('/friends/block/:userId', auth, async (req): Promise<FriendActionResult> => {
    const { userId } = parseInput(userParams, req.params);
    await friends.unblock(authOf(req).userId, userId);
    return done;
  });

  app.delete('/friends/:userId', auth, async (req): Promise<FriendActionResult> => {
    const { userId } = parseInput(userParams, req.params);
    await friends.remove(authOf(req).userId, userId);
    return done;
  });
};
