import type { FastifyPluginAsync } from 'fastify';
import type { BoardPost, PermissionKey } from '@kavrim/contract';
import { z } from 'zod';
import { authOf, requireAuth } from '../auth/guard.js';
import { apiError } from '../errors/catalogue.js';
import { validationError } from '../errors/ApiError.js';
import { parseInput } from '../http/validation.js';
import { ServerAccess, type ChannelAccess } from '../communities/access.js';
import { BoardEvents } from './events.js';
import { BoardRepository, type BoardPostChanges, type BoardPostRow } from './repository.js';
import {
  CONTENT_RULES,
  boardParams,
  checkBody,
  createPostBody,
  postParams,
  updatePostBody,
  voteBody,
} from './schemas.js';
import { pollOptionsOf } from './schemas.js';
import './errors.js';

/** The content of a post of `type`, checked and encoded as stored. */
function contentOf(type: BoardPost['type'], raw: string | undefined): string {
  const value = raw ?? (type === 'TEXT' || type === 'STICKY' ? '' : undefined);
  return parseInput(z.object({ content: CONTENT_RULES[type] }), { content: value }).content;
}

/**
 * Board channel posts under `/servers/{serverId}/channels/{channelId}/board`: list, create, edit,
 * delete, poll votes and checklist ticks. Reading needs `read_messages` in the channel, posting
 * `send_messages`; editing and deleting are the author's, or anyone's with `manage_messages`.
 */
export const boardRoutes: FastifyPluginAsync = async (app) => {
  const access = new ServerAccess(app.db);
  const posts = new BoardRepository(app.db);
  const events = new BoardEvents(app.realtime);
  const auth = { preHandler: requireAuth };
  const base = '/servers/:serverId/channels/:channelId/board';

  /** The board channel of the path, when the user holds `permission` in it. */
  const requireBoard = async (
    userId: string,
    params: { serverId: string; channelId: string },
    permission: PermissionKey,
  ): Promise<ChannelAccess> => {
    const door = await access.requireChannelPermission(userId, params.channelId, permission);
    if (door.server.id !== params.serverId) throw apiError('CHANNEL_NOT_FOUND');
    if (door.channel.type !== 'BOARD') throw apiError('NOT_A_BOARD_CHANNEL');
    return door;
  };

  const requirePost = async (
    userId: string,
    params: { serverId: string; channelId: string; postId: string },
    permission: PermissionKey = 'read_messages',
  ): Promise<ChannelAccess & { post: BoardPostRow }> => {
    const door = await requireBoard(userId, params, permission);
    const post = await posts.find(params.postId);
    if (!post || post.channel_id !== door.channel.id) throw apiError('BOARD_POST_NOT_FOUND');
    return { ...door, post };
  };

  /** The author, or a member holding `manage_messages` in the channel. */
  const requireAuthorOrManager = async (userId: string, door: ChannelAccess & { post: BoardPostRow }) => {
    if (door.post.user_id === userId) return;
    const state = await access.stateOf(door.server.id, { userId, channelId: door.channel.id });
    if (!state.channel(userId, door.channel.id).has('manage_messages')) throw apiError('NOT_BOARD_POST_AUTHOR');
  };

  const reload = async (postId: string): Promise<BoardPostRow> => {
    const row = await posts.find(postId);
    if (!row) throw apiError('BOARD_POST_NOT_FOUND');
    return row;
  };

  app.get(base, auth, async (req): Promise<BoardPost[]> => {
    const params = parseInput(boardParams, req.params);
    const userId = authOf(req).userId;
    const { channel } = await requireBoard(userId, params, 'read_messages');
    return posts.toPosts(await posts.list(channel.id), userId);
  });

  app.post(base, auth, async (req): Promise<BoardPost> => {
    const params = parseInput(boardParams, req.params);
    const body = parseInput(createPostBody, req.body);
    const userId = authOf(req).userId;
    const { channel } = await requireBoard(userId, params, 'send_messages');
    if (body.color && body.type !== 'STICKY') throw validationError(['color is only for sticky notes']);
    const row = await posts.insert({
      channelId: channel.id,
      userId,
      type: body.type,
      title: body.title || null,
      content: contentOf(body.type, body.content),
      color: body.type === 'STICKY' ? (body.color ?? '#FBBF24') : null,
    });
    const post = await posts.toPost(row, userId);
    events.created(post);
    return post;
  });

  app.patch(`${base}/:postId`, auth, async (req): Promise<BoardPost> => {
    const params = parseInput(postParams, req.params);
    const body = parseInput(updatePostBody, req.body);
    const userId = authOf(req).userId;
    const door = await requirePost(userId, params);
    await requireAuthorOrManager(userId, door);
    const { post } = door;
    if (body.color && post.type !== 'STICKY') throw validationError(['color is only for sticky notes']);
    const changes: BoardPostChanges = {};
    if (body.title !== undefined) changes.title = body.title || null;
    if (body.content !== undefined) changes.content = contentOf(post.type as BoardPost['type'], body.content);
    if (body.color !== undefined) changes.color = body.color;
    await posts.update(post, changes);
    const updated = await posts.toPost(await reload(post.id), userId);
    events.updated(updated);
    return updated;
  });

  app.delete(`${base}/:postId`, auth, async (req): Promise<{ success: true }> => {
    const params = parseInput(postParams, req.params);
    const userId = authOf(req).userId;
    const door = await requirePost(userId, params);
    await requireAuthorOrManager(userId, door);
    await posts.delete(door.post.id);
    events.deleted(door.channel.id, door.post.id);
    return { success: true };
  });

  app.post(`${base}/:postId/vote`, auth, async (req): Promise<BoardPost> => {
    const params = parseInput(postParams, req.params);
    const { optionIdx } = parseInput(voteBody, req.body);
    const userId = authOf(req).userId;
    const { post } = await requirePost(userId, params);
    if (post.type !== 'POLL') throw apiError('BOARD_POST_WRONG_KIND');
    const options = pollOptionsOf(post.content).length;
    if (optionIdx >= options) throw validationError([`optionIdx must be less than ${options}`]);
    await posts.vote(post.id, userId, optionIdx);
    const updated = await posts.toPost(await reload(post.id), userId);
    events.voteUpdated(updated);
    return updated;
  });

  app.post(`${base}/:postId/check`, auth, async (req): Promise<BoardPost> => {
    const params = parseInput(postParams, req.params);
    const { itemIdx } = parseInput(checkBody, req.body);
    const userId = authOf(req).userId;
    const { post } = await requirePost(userId, params);
    if (post.type !== 'CHECKLIST') throw apiError('BOARD_POST_WRONG_KIND');
    if (!(await posts.toggleItem(post.id, itemIdx))) throw validationError(['itemIdx names no item of this checklist']);
    const updated = await posts.toPost(await reload(post.id), userId);
    events.updated(updated);
    return updated;
  });
};
