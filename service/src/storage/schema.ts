import type { Generated } from 'kysely';

/** Table shapes as Kysely sees them; each migration that adds a table adds its interface here. */
export interface MetaTable {
  key: string;
  value: string;
}

export interface UsersTable {
  id: string;
  email: string;
  username: string;
  display_name: string | null;
  password_hash: string | null;
  avatar_url: string | null;
  bio: string | null;
  status: Generated<string>;
  custom_status: string | null;
  banner_color: string | null;
  behavior_score: Generated<number>;
  locale: string | null;
  steam_id: string | null;
  google_id: string | null;
  needs_setup: Generated<number>;
  kvkk_consent_at: string | null;
  data_processing_consent_at: string | null;
  active_avatar_decoration_id: string | null;
  active_profile_effect_id: string | null;
  active_name_plate_id: string | null;
  active_name_color_id: string | null;
  active_profile_banner_id: string | null;
  active_chat_bubble_id: string | null;
  active_theme_id: string | null;
  created_at: string;
  updated_at: string;
}

export interface SessionsTable {
  id: string;
  user_id: string;
  refresh_token_hash: string;
  refresh_expires_at: string;
  device_info: string | null;
  ip_address: string | null;
  created_at: string;
  last_used_at: string;
  revoked_at: string | null;
}

export interface SessionRefreshTokensTable {
  token_hash: string;
  session_id: string;
  rotated_at: string;
}

export interface OneTimeCodesTable {
  id: string;
  email: string;
  type: string;
  code_hash: string;
  attempts: Generated<number>;
  created_at: string;
  expires_at: string;
  used_at: string | null;
}

export interface VerificationTokensTable {
  token_hash: string;
  email: string;
  type: string;
  expires_at: string;
  used_at: string | null;
}

export interface OAuthProfilesTable {
  token_hash: string;
  provider: string;
  provider_user_id: string;
  email: string | null;
  display_name: string | null;
  expires_at: string;
  used_at: string | null;
}

export interface OAuthLocalIdentitiesTable {
  provider: string;
  provider_user_id: string;
  email: string | null;
  display_name: string;
  created_at: string;
}

export interface UploadsTable {
  id: string;
  user_id: string;
  file_name: string;
  original_name: string;
  mime_type: string;
  size: number;
  server_id: string | null;
  created_at: string;
}

export interface ServersTable {
  id: string;
  name: string;
  description: string | null;
  icon_url: string | null;
  owner_id: string;
  invite_code: string | null;
  created_at: string;
  updated_at: string;
  is_public: Generated<number>;
  member_count: Generated<number>;
  boost_level: Generated<number>;
  boost_count: Generated<number>;
  custom_background_url: Generated<string>;
  custom_background_size: Generated<number>;
  active_background_id: string | null;
  active_channel_frame_id: string | null;
}

export interface ServerMembersTable {
  id: string;
  server_id: string;
  user_id: string;
  nickname: string | null;
  joined_at: string;
}

export interface ChannelsTable {
  id: string;
  server_id: string;
  name: string;
  type: Generated<string>;
  topic: string | null;
  position: Generated<number>;
  created_at: string;
  updated_at: string;
  category_id: string | null;
  icon: string | null;
  card_color: string | null;
  text_color: string | null;
  frame_effect: string | null;
  grid_row: number | null;
  grid_col: number | null;
  col_span: number | null;
  min_height: number | null;
}

export interface DmChannelsTable {
  id: string;
  created_at: string;
  updated_at: string;
  /** "<smaller user id>:<larger user id>" for a one-to-one conversation, null for a group. */
  pair_key: string | null;
  last_seq: Generated<number>;
}

export interface DmChannelMembersTable {
  dm_channel_id: string;
  user_id: string;
  joined_at: string;
  last_read_seq: Generated<number>;
}

export interface DmMessagesTable {
  id: string;
  dm_channel_id: string;
  seq: number;
  user_id: string;
  content: string;
  type: string | null;
  attachments: string;
  reply_to_id: string | null;
  edited_at: string | null;
  created_at: string;
}

export interface DmMessageReactionsTable {
  message_id: string;
  emoji: string;
  user_id: string;
  created_at: string;
}

export interface UserPresenceTable {
  user_id: string;
  last_seen_at: string;
  current_activity: string | null;
  current_activity_details: string | null;
  updated_at: string;
}

export interface ServerBansTable {
  server_id: string;
  user_id: string;
  banned_by_id: string | null;
  created_at: string;
}

export interface InvitesTable {
  id: string;
  code: string;
  server_id: string;
  created_by_id: string;
  max_uses: number | null;
  uses: Generated<number>;
  expires_at: string | null;
  created_at: string;
}

export interface CategoriesTable {
  id: string;
  server_id: string;
  name: string;
  color: string | null;
  position: Generated<number>;
  created_at: string;
  updated_at: string;
}

export interface RolesTable {
  id: string;
  server_id: string;
  name: string;
  color: string;
  position: Generated<number>;
  is_default: Generated<number>;
  /** JSON object of permission key to true. */
  permissions: Generated<string>;
  created_at: string;
  updated_at: string;
}

export interface MemberRolesTable {
  member_id: string;
  role_id: string;
}

/** Shared shape of `channel_permission_overrides` and `category_permission_overrides`. */
interface PermissionOverrideColumns {
  role_id: string;
  server_id: string;
  /** JSON object of permission key to "ALLOW" or "DENY"; an absent key inherits. */
  overrides: Generated<string>;
  updated_at: string;
}

export interface ChannelPermissionOverridesTable extends PermissionOverrideColumns {
  channel_id: string;
}

export interface CategoryPermissionOverridesTable extends PermissionOverrideColumns {
  category_id: string;
}

export interface ChannelMessageCountersTable {
  channel_id: string;
  last_seq: number;
}

export interface MessagesTable {
  id: string;
  channel_id: string;
  seq: number;
  user_id: string;
  content: string;
  type: string | null;
  /** JSON list of attachments. */
  attachments: Generated<string>;
  reply_to_id: string | null;
  edited_at: string | null;
  pinned_at: string | null;
  pinned_by_id: string | null;
  created_at: string;
}

export interface MessageReactionsTable {
  message_id: string;
  emoji: string;
  user_id: string;
  created_at: string;
}

export interface ChannelSlowModeTable {
  channel_id: string;
  seconds: number;
  updated_at: string;
}

export interface StickerPacksTable {
  id: string;
  name: string;
  description: string | null;
  cover_url: string | null;
  is_default: Generated<number>;
  neon_price: number | null;
  position: Generated<number>;
}

export interface BoardPostsTable {
  id: string;
  channel_id: string;
  user_id: string;
  type: string;
  title: string | null;
  /** The kind's encoding: text, or a JSON list of options, image URLs or checklist items. */
  content: string;
  color: string | null;
  created_at: string;
  updated_at: string | null;
}

/** One row per (post, user): a second vote updates it. */
export interface BoardPollVotesTable {
  post_id: string;
  user_id: string;
  option_idx: number;
  voted_at: string;
}

export interface StickersTable {
  id: string;
  pack_id: string;
  name: string;
  image_url: string;
  position: Generated<number>;
}

export interface StickerPackOwnersTable {
  user_id: string;
  pack_id: string;
  created_at: string;
}

export interface NeonBalancesTable {
  user_id: string;
  balance: number;
  updated_at: string;
}

/** Append-only: rows are inserted, never updated or deleted. */
export interface NeonLedgerTable {
  id: string;
  user_id: string;
  /** Signed: credits above zero, debits below. */
  amount: number;
  balance_after: number;
  reason: string;
  reference: string | null;
  created_at: string;
}

/** An open friend request; answered requests are deleted. */
export interface FriendRequestsTable {
  id: string;
  requester_id: string;
  addressee_id: string;
  /** "<smaller user id>:<larger user id>": one open request per pair, whoever sent it. */
  pair_key: string;
  created_at: string;
}

/** One row per pair of friends, the smaller user id in `user_low`. */
export interface FriendshipsTable {
  id: string;
  user_low: string;
  user_high: string;
  created_at: string;
}

export interface UserBlocksTable {
  blocker_id: string;
  blocked_id: string;
  created_at: string;
}

/** The voice room a user sits in (at most one). */
export interface VoiceStatesTable {
  user_id: string;
  channel_id: string;
  server_id: string;
  joined_at: string;
}

export interface Database {
  meta: MetaTable;
  voice_states: VoiceStatesTable;
  users: UsersTable;
  friend_requests: FriendRequestsTable;
  friendships: FriendshipsTable;
  user_blocks: UserBlocksTable;
  sessions: SessionsTable;
  session_refresh_tokens: SessionRefreshTokensTable;
  one_time_codes: OneTimeCodesTable;
  verification_tokens: VerificationTokensTable;
  oauth_profiles: OAuthProfilesTable;
  oauth_local_identities: OAuthLocalIdentitiesTable;
  uploads: UploadsTable;
  servers: ServersTable;
  server_members: ServerMembersTable;
  channels: ChannelsTable;
  dm_channels: DmChannelsTable;
  dm_channel_members: DmChannelMembersTable;
  dm_messages: DmMessagesTable;
  dm_message_reactions: DmMessageReactionsTable;
  user_presence: UserPresenceTable;
  server_bans: ServerBansTable;
  invites: InvitesTable;
  categories: CategoriesTable;
  roles: RolesTable;
  member_roles: MemberRolesTable;
  channel_permission_overrides: ChannelPermissionOverridesTable;
  category_permission_overrides: CategoryPermissionOverridesTable;
  channel_message_counters: ChannelMessageCountersTable;
  messages: MessagesTable;
  board_posts: BoardPostsTable;
  board_poll_votes: BoardPollVotesTable;
  message_reactions: MessageReactionsTable;
  channel_slow_mode: ChannelSlowModeTable;
  sticker_packs: StickerPacksTable;
  stickers: StickersTable;
  sticker_pack_owners: StickerPackOwnersTable;
  neon_balances: NeonBalancesTable;
  neon_ledger: NeonLedgerTable;
}
