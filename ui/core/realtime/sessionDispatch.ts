import type { ServerEventName, ServerEventPayload } from '@kavrim/contract';
import { useAuthStore } from '../auth/AuthStore';
import type { ResubscriptionSources } from './resubscribe';

/** The stores pushed events are routed to. */
export type StoreName =
  | 'MessageStore'
  | 'DmStore'
  | 'VoiceStore'
  | 'VoiceMergeStore'
  | 'FriendStore'
  | 'ServerStore'
  | 'AuthStore'
  | 'BoardStore'
  | 'LfgStore'
  | 'MatchmakingStore'
  | 'SubscriptionStore';

export interface Route<E extends ServerEventName> {
  /** The stores that own the event's effect, the first being the one that applies it. */
  stores: readonly StoreName[];
  handle(payload: ServerEventPayload<E>): void;
}

export type SessionDispatchTable = { [E in ServerEventName]: Route<E> };

// Routes of stores that do not exist yet; each becomes a call into its store when the store lands.
const noStoreYet = (): void => undefined;

/** Applies a change of the signed-in user's own record; events about other users are not its business. */
function ownRecord(userId: string, fields: Record<string, unknown>): void {
  const auth = useAuthStore.getState();
  if (auth.user?.id === userId) auth.updateUser(fields);
}

/**
 * Every event the service pushes, with the store that takes it. Registered once per signed-in
 * session; the compiler refuses a table that misses an event of the wire contract.
 */
export const sessionDispatchTable: SessionDispatchTable = {
  'message:new': { stores: ['MessageStore'], handle: noStoreYet },
  'message:edited': { stores: ['MessageStore'], handle: noStoreYet },
  'message:deleted': { stores: ['MessageStore'], handle: noStoreYet },
  'message:reaction': { stores: ['MessageStore'], handle: noStoreYet },
  'message:slowmode': { stores: ['MessageStore'], handle: noStoreYet },
  'message:pinned': { stores: ['MessageStore'], handle: noStoreYet },
  'message:unpinned': { stores: ['MessageStore'], handle: noStoreYet },
  'typing:start': { stores: ['MessageStore'], handle: noStoreYet },
  'typing:stop': { stores: ['MessageStore'], handle: noStoreYet },
  'dm:new': { stores: ['DmStore'], handle: noStoreYet },
  'dm:member_added': { stores: ['DmStore'], handle: noStoreYet },
  'dm:channel_created': { stores: ['DmStore'], handle: noStoreYet },
  'dm:call_start': { stores: ['VoiceStore'], handle: noStoreYet },
  'dm:call_accept': { stores: ['VoiceStore'], handle: noStoreYet },
  'dm:call_reject': { stores: ['VoiceStore'], handle: noStoreYet },
  'dm:call_end': { stores: ['VoiceStore'], handle: noStoreYet },
  'user:status': {
    stores: ['FriendStore', 'ServerStore', 'AuthStore'],
    handle: ({ userId, status }) => ownRecord(userId, { status }),
  },
  'user:activity': { stores: ['FriendStore', 'ServerStore'], handle: noStoreYet },
  'user:decorations_updated': {
    stores: ['AuthStore', 'ServerStore', 'FriendStore'],
    handle: ({ userId, decorations }) => ownRecord(userId, decorations),
  },
  'friend:request_received': { stores: ['FriendStore'], handle: noStoreYet },
  'friend:request_accepted': { stores: ['FriendStore'], handle: noStoreYet },
  'friend:removed': { stores: ['FriendStore'], handle: noStoreYet },
  'voice:user_joined': { stores: ['ServerStore', 'VoiceStore'], handle: noStoreYet },
  'voice:user_left': { stores: ['ServerStore', 'VoiceStore'], handle: noStoreYet },
  'voice:user_moved': { stores: ['ServerStore', 'VoiceStore'], handle: noStoreYet },
  'voice:user_kicked': { stores: ['ServerStore', 'VoiceStore'], handle: noStoreYet },
  'voice:user_server_muted': { stores: ['VoiceStore'], handle: noStoreYet },
  'voice:participants_updated': { stores: ['ServerStore'], handle: noStoreYet },
  'voice:merge:vote_request': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:vote_update': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:started': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:rejected': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:expired': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:ended': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:user_joined': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'voice:merge:user_left': { stores: ['VoiceMergeStore'], handle: noStoreYet },
  'lfg:post_created': { stores: ['LfgStore'], handle: noStoreYet },
  'lfg:post_updated': { stores: ['LfgStore'], handle: noStoreYet },
  'lfg:post_closed': { stores: ['LfgStore'], handle: noStoreYet },
  'lfg:application_accepted': { stores: ['LfgStore'], handle: noStoreYet },
  'lfg:team_ready': { stores: ['LfgStore'], handle: noStoreYet },
  'matchmaking:match_found': { stores: ['MatchmakingStore'], handle: noStoreYet },
  'matchmaking:ready_update': { stores: ['MatchmakingStore'], handle: noStoreYet },
  'matchmaking:all_ready': { stores: ['MatchmakingStore'], handle: noStoreYet },
  'matchmaking:queue_update': { stores: ['MatchmakingStore'], handle: noStoreYet },
  'matchmaking:room_ready': { stores: ['MatchmakingStore'], handle: noStoreYet },
  'payment:success': { stores: ['SubscriptionStore'], handle: noStoreYet },
  'payment:failed': { stores: ['SubscriptionStore'], handle: noStoreYet },
  'payment:subscription_cancelled': { stores: ['SubscriptionStore'], handle: noStoreYet },
  'payment:subscription_expired': { stores: ['SubscriptionStore'], handle: noStoreYet },
  'server:channel_created': { stores: ['ServerStore'], handle: noStoreYet },
  'server:channel_updated': { stores: ['ServerStore'], handle: noStoreYet },
  'server:channel_deleted': { stores: ['ServerStore'], handle: noStoreYet },
  'server:channels_reordered': { stores: ['ServerStore'], handle: noStoreYet },
  'server:category_created': { stores: ['ServerStore'], handle: noStoreYet },
  'server:category_updated': { stores: ['ServerStore'], handle: noStoreYet },
  'server:category_deleted': { stores: ['ServerStore'], handle: noStoreYet },
  'board:post_created': { stores: ['BoardStore'], handle: noStoreYet },
  'board:post_updated': { stores: ['BoardStore'], handle: noStoreYet },
  'board:post_deleted': { stores: ['BoardStore'], handle: noStoreYet },
  'board:vote_updated': { stores: ['BoardStore'], handle: noStoreYet },
};

/** Where a new connection reads the rooms and voice state to restore; each comes from its store. */
export const resubscriptionSources: ResubscriptionSources = {
  activeChannelId: () => null,
  activeDmChannelId: () => null,
  rejoinVoice: async () => undefined,
  mediaChannelIds: () => [],
  refreshParticipants: async () => undefined,
};
