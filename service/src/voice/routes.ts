import type { FastifyInstance, FastifyPluginAsync } from 'fastify';
import {
  VOICE_CHANNEL_TYPES,
  channelOfVoiceRoom,
  voiceRoomName,
  type QualityLimits,
  type ServerVoiceRosters,
  type VoiceResult,
  type VoiceToken,
} from '@kavrim/contract';
import { authOf, requireAuth } from '../auth/guard.js';
import { ServerAccess } from '../communities/access.js';
import { apiError } from '../errors/catalogue.js';
import { parseInput } from '../http/validation.js';
import { userRoom } from '../realtime/rooms.js';
import { VoiceEvents } from './events.js';
import { mediaServerOf, type MediaServer } from './media.js';
import { VoiceRosterRepository } from './repository.js';
import { channelParams, moderateBody, moveBody, serverParams, targetChannelParams, tokenBody } from './schemas.js';

/** What every room allows; the same for everyone until plans set their own. */
const QUALITY_LIMITS: QualityLimits = {
  maxAudioBitrate: 64000,
  maxVideoWidth: 1280,
  maxVideoHeight: 720,
  maxVideoFps: 30,
};
const DONE: VoiceResult = { success: true };

interface VoiceContext {
  access: ServerAccess;
  rosters: VoiceRosterRepository;
  events: VoiceEvents;
  media: MediaServer | null;
}

/**
 * Voice rooms, mounted under `/api/v1`: admission and media tokens, rosters kept per channel, and
 * moderation (move, server mute, kick). Needs `app.realtime`.
 */
export const voiceRoutes: FastifyPluginAsync = async (app) => {
  const ctx: VoiceContext = {
    access: new ServerAccess(app.db),
    rosters: new VoiceRosterRepository(app.db),
    events: new VoiceEvents(app.realtime),
    media: mediaServerOf(app.config),
  };
  admissionRoutes(app, ctx);
  moderationRoutes(app, ctx);
  webhookRoute(app, ctx);
  leaveWhenLastConnectionCloses(app, ctx);
};

function isVoiceType(type: string): boolean {
  return (VOICE_CHANNEL_TYPES as readonly string[]).includes(type);
}

/** The voice channel, when it exists and `userId` may connect to it. */
async function requireVoiceChannel(ctx: VoiceContext, userId: string, channelId: string) {
  const access = await ctx.access.requireChannelPermission(userId, channelId, 'connect_voice');
  if (!isVoiceType(access.channel.type)) {
    throw apiError('BAD_REQUEST', { message: 'This channel is not a voice channel' });
  }
  return access;
}

function admissionRoutes(app: FastifyInstance, ctx: VoiceContext): void {
  const auth = { preHandler: requireAuth };

  app.post('/voice/token', auth, async (req): Promise<VoiceToken> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(tokenBody, req.body);
    const { channel } = await requireVoiceChannel(ctx, userId, channelId);
    if (!ctx.media) return { token: '', url: '', configured: false, qualityLimits: QUALITY_LIMITS };
    const held = (await ctx.access.stateOf(channel.server_id, { userId, channelId })).channel(userId, channelId);
    const name = (await app.realtime.membership.usernameOf(userId)) ?? userId;
    const token = await ctx.media.token(voiceRoomName(channelId), userId, name, {
      speak: held.has('speak_voice'),
      shareScreen: held.has('share_screen'),
    });
    return { token, url: ctx.media.url, configured: true, qualityLimits: QUALITY_LIMITS };
  });

  app.post('/voice/channels/:channelId/join', auth, async (req): Promise<VoiceResult> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(channelParams, req.params);
    const { channel } = await requireVoiceChannel(ctx, userId, channelId);
    const already = (await ctx.rosters.stateOf(userId))?.channelId === channelId;
    const left = await ctx.rosters.join(userId, channelId, channel.server_id);
    if (left) ctx.events.left(left.serverId, left.channelId, userId);
    if (!already) ctx.events.joined(channel.server_id, channelId, userId);
    return DONE;
  });

  // Leaving touches only the caller's own place, so it needs no switch (a member who just lost
  // access must still be able to leave).
  app.delete('/voice/channels/:channelId/leave', auth, async (req): Promise<VoiceResult> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(channelParams, req.params);
    const left = await ctx.rosters.leave(userId, channelId);
    if (left) ctx.events.left(left.serverId, left.channelId, userId);
    return DONE;
  });

  app.get('/voice/channels/:channelId/participants', auth, async (req): Promise<string[]> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(channelParams, req.params);
    const channel = await app.db.selectFrom('channels').selectAll().where('id', '=', channelId).executeTakeFirst();
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    await ctx.access.requireMember(userId, channel.server_id);
    return ctx.rosters.roster(channelId);
  });

  app.get('/voice/server/:serverId/participants', auth, async (req): Promise<ServerVoiceRosters> => {
    const { userId } = authOf(req);
    const { serverId } = parseInput(serverParams, req.params);
    await ctx.access.requireMember(userId, serverId);
    const channels = await app.db
      .selectFrom('channels')
      .select('id')
      .where('server_id', '=', serverId)
      .where('type', 'in', [...VOICE_CHANNEL_TYPES])
      .execute();
    const rosters = await ctx.rosters.serverRosters(serverId);
    return Object.fromEntries(channels.map((c) => [c.id, rosters.get(c.id) ?? []]));
  });
}

function moderationRoutes(app: FastifyInstance, ctx: VoiceContext): void {
  const auth = { preHandler: requireAuth };

  /** The room and the target in it, when the actor may moderate the target there (`kick_members` and rank). */
  const requireModeration = async (actorId: string, channelId: string, targetUserId: string) => {
    const channel = await app.db.selectFrom('channels').selectAll().where('id', '=', channelId).executeTakeFirst();
    if (!channel) throw apiError('CHANNEL_NOT_FOUND');
    await ctx.access.requireOverMember(actorId, channel.server_id, targetUserId, 'kick_members');
    if (!isVoiceType(channel.type)) {
      throw apiError('BAD_REQUEST', { message: 'This channel is not a voice channel' });
    }
    const state = await ctx.rosters.stateOf(targetUserId);
    if (state?.channelId !== channelId) {
      throw apiError('BAD_REQUEST', { message: 'This user is not in that voice channel' });
    }
    return channel;
  };

  app.post('/voice/channels/:targetChannelId/move-user', auth, async (req): Promise<VoiceResult> => {
    const { userId } = authOf(req);
    const { targetChannelId } = parseInput(targetChannelParams, req.params);
    const { targetUserId, fromChannelId } = parseInput(moveBody, req.body);
    const from = await requireModeration(userId, fromChannelId, targetUserId);
    const target = await app.db.selectFrom('channels').selectAll().where('id', '=', targetChannelId).executeTakeFirst();
    if (!target || target.server_id !== from.server_id) throw apiError('CHANNEL_NOT_FOUND');
    if (!isVoiceType(target.type)) {
      throw apiError('BAD_REQUEST', { message: 'This channel is not a voice channel' });
    }
    if (targetChannelId === fromChannelId) return DONE;
    if (!(await ctx.rosters.move(targetUserId, fromChannelId, targetChannelId))) {
      throw apiError('BAD_REQUEST', { message: 'This user is not in that voice channel' });
    }
    ctx.events.moved(from.server_id, targetUserId, fromChannelId, targetChannelId);
    return DONE;
  });

  app.post('/voice/channels/:channelId/mute-user', auth, async (req): Promise<VoiceResult> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(channelParams, req.params);
    const { userId: targetUserId } = parseInput(moderateBody, req.body);
    const channel = await requireModeration(userId, channelId, targetUserId);
    ctx.events.serverMuted(channel.server_id, targetUserId);
    return DONE;
  });

  app.post('/voice/channels/:channelId/kick-user', auth, async (req): Promise<VoiceResult> => {
    const { userId } = authOf(req);
    const { channelId } = parseInput(channelParams, req.params);
    const { userId: targetUserId } = parseInput(moderateBody, req.body);
    const channel = await requireModeration(userId, channelId, targetUserId);
    if (await ctx.rosters.leave(targetUserId, channelId)) {
      ctx.events.kicked(channel.server_id, channelId, targetUserId);
    }
    await ctx.media?.remove(voiceRoomName(channelId), targetUserId);
    return DONE;
  });
}

/**
 * The media server tells when a participant's media connection ends (left, lost, removed); the
 * user then leaves that room's roster unless they are already elsewhere. Only events signed with
 * the media server's key are read.
 */
function webhookRoute(app: FastifyInstance, ctx: VoiceContext): void {
  app.addContentTypeParser('application/webhook+json', { parseAs: 'string' }, (_req, body, done) => done(null, body));
  app.post('/voice/webhook', async (req): Promise<VoiceResult> => {
    const body = typeof req.body === 'string' ? req.body : '';
    const event = ctx.media ? await ctx.media.readWebhook(body, req.headers.authorization) : null;
    if (!event) throw apiError('FORBIDDEN', { message: 'Not signed by the media server' });
    const channelId = event.room ? channelOfVoiceRoom(event.room.name) : null;
    const userId = event.participant?.identity;
    if (event.event === 'participant_left' && channelId && userId) {
      const left = await ctx.rosters.leave(userId, channelId);
      if (left) ctx.events.left(left.serverId, left.channelId, userId);
    }
    return DONE;
  });
}

/**
 * A user whose last realtime connection closes (signed out, tab closed, connection lost: found by
 * the transport's ping within its interval plus timeout) leaves their voice room, so that rosters
 * never keep ghosts. Connections on other service processes count too.
 */
function leaveWhenLastConnectionCloses(app: FastifyInstance, ctx: VoiceContext): void {
  const { io } = app.realtime;
  io.on('connection', (socket) => {
    const { userId } = socket.data;
    socket.once('disconnect', () => {
      void (async () => {
        const remaining = await io.in(userRoom(userId)).fetchSockets();
        if (remaining.length > 0) return;
        const left = await ctx.rosters.leave(userId, null);
        if (left) {
          ctx.events.left(left.serverId, left.channelId, userId);
          await ctx.media?.remove(voiceRoomName(left.channelId), userId);
        }
      })().catch((err: unknown) => app.log.error({ err }, 'voice: leaving after a closed connection failed'));
    });
  });
}
