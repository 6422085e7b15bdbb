// Realtime (Socket.IO) events in both directions, with their payloads.
//
// The maps below are what `socket.io` and `socket.io-client` take as their typed event maps, so an
// event name or payload that drifts between client and service is a compile error on both sides.
// Records owned by domains that have not settled their wire shape yet travel as `WireRecord`.

import type { BoardPost } from './boards.js';
import type { ErrorCode } from './errors.js';
import type { ReactionMap } from './messaging.js';
import type { DmChannelCreatedPayload } from './directMessages.js';
import type { UserStatus } from './users.js';

/** A record passed through as the owning domain defines it; only its `id` is relied on here. */
export type WireRecord = Record<string, unknown> & { id: string };

/** Fixed text in the refusal of a handshake whose token is missing, invalid or expired. */
export const REALTIME_UNAUTHORIZED = 'Unauthorized';

/** Period of the client's "presence:heartbeat" while connected. */
export const PRESENCE_HEARTBEAT_MS = 60_000;

/** Handshake authentication payload sent in the namespace CONNECT packet. */
export interface RealtimeHandshakeAuth {
  token: string;
}

/**
 * Answer to a client event that asked for an acknowledgement (room joins). A refusal carries the
 * same `code` a REST error would ("FORBIDDEN", "VALIDATION_FAILED", "RATE_LIMITED"); `message` is
 * the fall-back text.
 */
export type RealtimeAck = { ok: true } | { ok: false; message: string; code: ErrorCode };

/** Statuses a client may publish itself; "IN_GAME" is the service's to set. */
export type SelectableStatus = Exclude<UserStatus, 'IN_GAME'>;

// ---- sent by the client ----

export interface ChannelRoomPayload {
  channelId: string;
}

export interface DmRoomPayload {
  dmChannelId: string;
}

export interface DmMessageDeletePayload {
  /** The DM conversation id. */
  channelId: string;
  messageId: string;
}

export interface PresenceUpdatePayload {
  status: SelectableStatus;
  /** True when the client's idle watcher set the status, not the user. */
  auto?: boolean;
}

export interface PresenceActivityPayload {
  activity: string | null;
  details: string | null;
}

/** Events the client sends. Room joins accept an optional acknowledgement. */
export interface ClientToServerEvents {
  'presence:heartbeat': () => void;
  'channel:join': (payload: ChannelRoomPayload, ack?: (answer: RealtimeAck) => void) => void;
  'channel:leave': (payload: ChannelRoomPayload) => void;
  'dm:join': (payload: DmRoomPayload, ack?: (answer: RealtimeAck) => void) => void;
  'dm:leave': (payload: DmRoomPayload) => void;
  'typing:start': (payload: ChannelRoomPayload) => void;
  'typing:stop': (payload: ChannelRoomPayload) => void;
  'dm:message:delete': (payload: DmMessageDeletePayload) => void;
  'presence:update': (payload: PresenceUpdatePayload) => void;
  'presence:activity': (payload: PresenceActivityPayload) => void;
}

export type ClientEventName = keyof ClientToServerEvents;

// ---- sent by the service ----

export interface ChannelMessagePayload {
  channelId: string;
  /** A `Message` (messaging.ts) as the service sends it. */
  message: WireRecord;
}

export interface ChannelMessageIdPayload {
  channelId: string;
  messageId: string;
}

export interface MessageReactionPayload {
  channelId: string;
  messageId: string;
  reactions: ReactionMap;
}

export interface MessagePinnedPayload {
  channelId: string;
  message: { id: string; pinnedAt: string; pinnedById: string };
}

export interface MessageUnpinnedPayload {
  channelId: string;
  message: { id: string };
}

export interface TypingPayload {
  channelId: string;
  username: string;
}

export interface DmNewPayload {
  dmChannelId: string;
  message: WireRecord;
}

/** A board post as every viewer of the channel receives it (without the per-viewer `_myVote`). */
export interface BoardPostPayload {
  channelId: string;
  post: BoardPost;
}

export interface DmMessageIdPayload {
  dmChannelId: string;
  messageId: string;
}

export interface DmReactionPayload extends DmMessageIdPayload {
  reactions: ReactionMap;
}

export interface DmMemberAddedPayload {
  dmChannelId: string;
  member: Record<string, unknown> & { userId: string };
}

export interface DmCallPayload {
  dmChannelId: string;
}

export interface DmCallStartPayload extends DmCallPayload {
  callerId: string;
}

export interface UserStatusPayload {
  userId: string;
  status: UserStatus;
}

export interface UserActivityPayload {
  userId: string;
  activity: string | null;
  details: string | null;
}

export interface UserDecorationsPayload {
  userId: string;
  decorations: Record<string, unknown>;
}

export interface FriendRequestReceivedPayload {
  id: string;
  requesterId: string;
  addresseeId: string;
  requester: WireRecord;
  createdAt?: string;
}

export interface VoiceUserPayload {
  channelId: string;
  userId: string;
}

export interface VoiceUserMovedPayload {
  userId: string;
  fromChannelId: string;
  toChannelId: string;
}

export interface VoiceParticipantsPayload {
  channelId: string;
  participants: unknown[];
}

export interface VoiceMergeVoteRequestPayload {
  mergeId: string;
  initiator: WireRecord;
  sourceServer: WireRecord;
  sourceChannel: WireRecord;
  targetChannel: WireRecord;
  targetParticipantCount: number;
  expiresAt: string;
}

export interface VoiceMergeVoteUpdatePayload {
  mergeId: string;
  acceptCount: number;
  rejectCount: number;
  totalNeeded: number;
}

export interface VoiceMergeStartedPayload {
  mergeId: string;
  tokenMap: Record<string, string>;
  participants: unknown[];
  livekitRoom: string;
  sourceServer: WireRecord;
  targetServer: WireRecord;
  sourceChannel: WireRecord;
  targetChannel: WireRecord;
  expiresAt: string;
}

export interface MatchFoundPayload {
  matchId: string;
  game: string;
  gameMode: string;
  region: string;
  playerIds: string[];
  dmChannelId: string;
  players: unknown[];
}

export interface ChannelsReorderedPayload {
  serverId: string;
  updates: {
    id: string;
    position: number;
    categoryId?: string | null;
    gridRow?: number | null;
    gridCol?: number | null;
    colSpan?: number | null;
    minHeight?: number | null;
  }[];
}

export interface RolesReorderedPayload {
  serverId: string;
  roles: { id: string; position: number }[];
}

/** A member's given roles after a role was given or taken (the default role is not listed). */
export interface MemberRolesUpdatedPayload {
  serverId: string;
  memberId: string;
  userId: string;
  roles: WireRecord[];
}

/**
 * A channel or category override was set (`override`) or removed (`override` null). Channels the
 * change hides from a member reach that member as "server:channel_deleted", channels it shows as
 * "server:channel_created".
 */
export interface PermissionsUpdatedPayload {
  serverId: string;
  target: 'CHANNEL' | 'CATEGORY';
  targetId: string;
  roleId: string;
  override: Record<string, string | null> | null;
}

export interface PaymentSuccessPayload {
  type: 'subscription' | 'neon';
  planKey?: string;
  neonAmount?: number;
}

/** Every event the service pushes: the session dispatch table routes each of them to its store. */
export interface ServerToClientEvents {
  'message:new': (payload: ChannelMessagePayload) => void;
  'message:edited': (payload: ChannelMessagePayload) => void;
  'message:deleted': (payload: ChannelMessageIdPayload) => void;
  'message:reaction': (payload: MessageReactionPayload) => void;
  'message:slowmode': (payload: { remainingSeconds: number }) => void;
  'message:pinned': (payload: MessagePinnedPayload) => void;
  'message:unpinned': (payload: MessageUnpinnedPayload) => void;
  'typing:start': (payload: TypingPayload) => void;
  'typing:stop': (payload: TypingPayload) => void;
  'dm:new': (payload: DmNewPayload) => void;
  'dm:member_added': (payload: DmMemberAddedPayload) => void;
  'dm:channel_created': (payload: DmChannelCreatedPayload) => void;
  'dm:message:edited': (payload: DmNewPayload) => void;
  'dm:message:deleted': (payload: DmMessageIdPayload) => void;
  'dm:message:reaction': (payload: DmReactionPayload) => void;
  'dm:call_start': (payload: DmCallStartPayload) => void;
  'dm:call_accept': (payload: DmCallPayload) => void;
  'dm:call_reject': (payload: DmCallPayload) => void;
  'dm:call_end': (payload: DmCallPayload) => void;
  'user:status': (payload: UserStatusPayload) => void;
  'user:activity': (payload: UserActivityPayload) => void;
  'user:decorations_updated': (payload: UserDecorationsPayload) => void;
  'friend:request_received': (payload: FriendRequestReceivedPayload) => void;
  'friend:request_accepted': (payload: { friend: WireRecord }) => void;
  'friend:removed': (payload: { userId: string }) => void;
  'voice:user_joined': (payload: VoiceUserPayload) => void;
  'voice:user_left': (payload: VoiceUserPayload) => void;
  'voice:user_moved': (payload: VoiceUserMovedPayload) => void;
  'voice:user_kicked': (payload: VoiceUserPayload) => void;
  'voice:user_server_muted': (payload: { userId: string }) => void;
  'voice:participants_updated': (payload: VoiceParticipantsPayload) => void;
  'voice:merge:vote_request': (payload: VoiceMergeVoteRequestPayload) => void;
  'voice:merge:vote_update': (payload: VoiceMergeVoteUpdatePayload) => void;
  'voice:merge:started': (payload: VoiceMergeStartedPayload) => void;
  'voice:merge:rejected': (payload: { mergeId: string }) => void;
  'voice:merge:expired': (payload: { mergeId: string }) => void;
  'voice:merge:ended': (payload: { returnTokenMap: Record<string, string> }) => void;
  'voice:merge:user_joined': (payload: { userId: string; username: string }) => void;
  'voice:merge:user_left': (payload: { userId: string }) => void;
  'lfg:post_created': (payload: WireRecord) => void;
  'lfg:post_updated': (payload: WireRecord) => void;
  'lfg:post_closed': (payload: { postId: string }) => void;
  'lfg:application_accepted': (payload: { targetUserId: string }) => void;
  'lfg:team_ready': (payload: { memberIds: string[] }) => void;
  'matchmaking:match_found': (payload: MatchFoundPayload) => void;
  'matchmaking:ready_update': (payload: { userId: string }) => void;
  'matchmaking:all_ready': (payload: { playerIds: string[] }) => void;
  'matchmaking:queue_update': (payload: { game: string; count: number }) => void;
  'matchmaking:room_ready': (payload: { playerIds: string[]; roomId: string; dmChannelId: string }) => void;
  'payment:success': (payload: PaymentSuccessPayload) => void;
  'payment:failed': (payload: { reason: string }) => void;
  'payment:subscription_cancelled': (payload: { currentPeriodEnd: string }) => void;
  'payment:subscription_expired': () => void;
  'server:channel_created': (payload: { serverId: string; channel: WireRecord }) => void;
  'server:channel_updated': (payload: { serverId: string; channel: WireRecord }) => void;
  'server:channel_deleted': (payload: { serverId: string; channelId: string }) => void;
  'server:channels_reordered': (payload: ChannelsReorderedPayload) => void;
  'server:category_created': (payload: { serverId: string; category: WireRecord }) => void;
  'server:category_updated': (payload: { serverId: string; category: WireRecord }) => void;
  'server:category_deleted': (payload: { serverId: string; categoryId: string }) => void;
  'server:role_created': (payload: { serverId: string; role: WireRecord }) => void;
  'server:role_updated': (payload: { serverId: string; role: WireRecord }) => void;
  'server:role_deleted': (payload: { serverId: string; roleId: string }) => void;
  'server:roles_reordered': (payload: RolesReorderedPayload) => void;
  'server:member_roles_updated': (payload: MemberRolesUpdatedPayload) => void;
  'server:permissions_updated': (payload: PermissionsUpdatedPayload) => void;
  'board:post_created': (payload: BoardPostPayload) => void;
  'board:post_updated': (payload: BoardPostPayload) => void;
  'board:post_deleted': (payload: { channelId: string; postId: string }) => void;
  'board:vote_updated': (payload: BoardPostPayload) => void;
}

export type ServerEventName = keyof ServerToClientEvents;

/** The payload of a pushed event, as its handler receives it. */
export type ServerEventPayload<E extends ServerEventName> = Parameters<ServerToClientEvents[E]>[0];
