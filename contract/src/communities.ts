// Servers, members, invites, channels and categories: records, request bodies and answers.

import type { EquippedItem, UserStatus } from './users.js';
import type { WireRecord } from './realtime.js';

/** The five kinds of channel a server holds. */
export const CHANNEL_TYPES = ['TEXT', 'VOICE', 'VIDEO', 'ANNOUNCEMENT', 'BOARD'] as const;
export type ChannelType = (typeof CHANNEL_TYPES)[number];

/** Channel types whose cards show a voice roster instead of messages. */
export const VOICE_CHANNEL_TYPES: readonly ChannelType[] = ['VOICE', 'VIDEO'];

/** How long a created invite stays usable. */
export const INVITE_EXPIRIES = ['1h', '24h', '7d', 'never'] as const;
export type InviteExpiry = (typeof INVITE_EXPIRIES)[number];

/** Invite codes: 6 to 10 letters or digits. */
export const INVITE_CODE_PATTERN = /^[A-Za-z0-9]{6,10}$/;

/** Dashboard grid: nine columns; a card is 1 to 9 columns wide (3 when unset). */
export const DASHBOARD_COLUMNS = 9;
export const DEFAULT_COL_SPAN = 3;

export const SERVER_NAME_MAX = 100;
export const SERVER_DESCRIPTION_MAX = 500;
export const CHANNEL_NAME_MAX = 100;
export const CHANNEL_TOPIC_MAX = 500;
export const CATEGORY_NAME_MAX = 100;
export const NICKNAME_MAX = 32;

/** Failure texts the client matches on, exactly as the service sends them. */
export const INVITE_EXPIRED_MESSAGE = 'Invite has expired';
export const INVITE_MAX_USES_MESSAGE = 'Invite has reached maximum uses';
export const ALREADY_MEMBER_MESSAGE = 'Already a member';

export const COMMUNITY_ERROR_CODES = [
  'SERVER_NOT_FOUND',
  'NOT_A_MEMBER',
  'OWNER_ONLY',
  'OWNER_CANNOT_LEAVE',
  'CANNOT_MODERATE_OWNER',
  'MEMBER_NOT_FOUND',
  'USER_NOT_FOUND',
  'BANNED',
  'INVITE_NOT_FOUND',
  'INVITE_EXPIRED',
  'INVITE_MAX_USES',
  'ALREADY_MEMBER',
  'CHANNEL_NOT_FOUND',
  'CATEGORY_NOT_FOUND',
  'LAYOUT_UNKNOWN_ITEM',
  'MISSING_PERMISSION',
  'ROLE_NOT_FOUND',
  'ROLE_HIERARCHY',
  'DEFAULT_ROLE_LOCKED',
] as const;
export type CommunityErrorCode = (typeof COMMUNITY_ERROR_CODES)[number];

// ---- records ----
// Records are type aliases (not interfaces) so that they pass where realtime payloads take any record.

export type Server = {
  id: string;
  name: string;
  description: string | null;
  /** Media path or URL; resolve with the media URL rule. */
  iconUrl: string | null;
  ownerId: string;
  /** The server's standing invite code. */
  inviteCode: string | null;
  memberCount: number;
  isPublic: boolean;
  createdAt: string;
  /** 0 to 3. */
  boostLevel: number;
  boostCount: number;
  /** Empty when the server has no background. */
  customBackgroundUrl: string;
  /** Percent, 50 to 200; 100 by default. */
  customBackgroundSize: number;
  activeBackgroundId: string | null;
  activeChannelFrameId: string | null;
};

/** A user as member lists show them (not the signed-in user's own record). */
export type MemberUser = {
  id: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
  /** "OFFLINE" while the user has no connection or chose to be invisible. */
  status: UserStatus;
  customStatus: string | null;
  currentActivity: string | null;
  currentActivityDetails: string | null;
  activeAvatarDecoration: EquippedItem | null;
  activeNameColor: EquippedItem | null;
  activeNamePlate: EquippedItem | null;
  activeProfileEffect: EquippedItem | null;
  activeProfileBanner: EquippedItem | null;
  activeChatBubble: EquippedItem | null;
};

/** A role as member records carry it. */
export type MemberRole = {
  id: string;
  name: string;
  /** #RRGGBB */
  color: string;
  /** The greater, the higher. */
  position: number;
  isDefault: boolean;
};

/** A role with its switches (permission key to on); an absent key is off. */
export type Role = MemberRole & {
  permissions: Record<string, boolean>;
};

export type Member = {
  /** Member record id (not the user id). */
  id: string;
  serverId: string;
  userId: string;
  nickname: string | null;
  joinedAt: string;
  user: MemberUser;
  /**
   * Roles given to the member. The server's default role applies to everyone and is not listed.
   */
  roles: MemberRole[];
};

export type Category = {
  id: string;
  serverId: string;
  name: string;
  /** #rrggbb */
  color: string | null;
  position: number;
};

export type Channel = {
  id: string;
  serverId: string;
  name: string;
  type: ChannelType;
  topic: string | null;
  /** Order within its category group. */
  position: number;
  /** null: uncategorised. */
  categoryId: string | null;
  category: Category | null;
  /** A single emoji shown instead of the type icon. */
  icon: string | null;
  /** #rrggbb */
  cardColor: string | null;
  /** #rrggbb */
  textColor: string | null;
  frameEffect: string | null;
  /** 1-based grid cell of the card's top-left corner; null when unplaced. */
  gridRow: number | null;
  gridCol: number | null;
  /** 1 to 9; null means 3. */
  colSpan: number | null;
  /** Card height in pixels; null means the default. */
  minHeight: number | null;
  createdAt: string;
};

export type Invite = {
  id: string;
  code: string;
  serverId: string;
  createdById: string;
  /** null: unlimited. */
  maxUses: number | null;
  uses: number;
  /** null: never expires. */
  expiresAt: string | null;
  createdAt: string;
};

/** Answer of `GET /invites/{code}`. */
export type InviteInfo = {
  /** Always true in an answer: a dead invite answers an error ("Invite has expired", ...). */
  valid: boolean;
  code: string;
  expiresAt: string | null;
  maxUses: number | null;
  uses: number;
  server: Pick<Server, 'id' | 'name' | 'description' | 'iconUrl' | 'memberCount'>;
};

/** A page of channel messages, newest first. */
export type ChannelMessagePage = {
  messages: WireRecord[];
  /** Cursor of the next older page; null when there is none. */
  nextCursor: string | null;
  hasMore: boolean;
};

/** `GET /voice/server/{serverId}/participants`: voice and video channel id to user ids. */
export type ServerVoiceRosters = Record<string, string[]>;

// ---- request bodies ----

/** POST `/servers` */
export interface CreateServerRequest {
  name: string;
  description?: string;
  /** true when omitted. */
  isPublic?: boolean;
}

/** PATCH `/servers/{serverId}`: only the fields that change. */
export interface UpdateServerRequest {
  name?: string;
  /** An empty text clears it. */
  description?: string | null;
  iconUrl?: string | null;
  /** Empty: no background. */
  customBackgroundUrl?: string;
  customBackgroundSize?: number;
  isPublic?: boolean;
}

/** Query of `GET /servers/discover`; other fields are ignored. */
export interface DiscoverServersQuery {
  /** Part of the name or description, letter case ignored. */
  q?: string;
  /** 1 to 50, 20 by default. */
  limit?: number;
  offset?: number;
}

/** PATCH `/servers/{serverId}/members/{userId}`: the member's own nickname, or the owner's edit. */
export interface UpdateMemberRequest {
  /** null or empty clears it. */
  nickname: string | null;
}

/** POST `/servers/{serverId}/invites` */
export interface CreateInviteRequest {
  /** "24h" when omitted. */
  expiresIn?: InviteExpiry;
  /** Omitted: unlimited. */
  maxUses?: number;
}

/** POST `/servers/{serverId}/channels` */
export interface CreateChannelRequest {
  name: string;
  type: ChannelType;
  categoryId?: string | null;
  topic?: string;
}

/** PATCH `/servers/{serverId}/channels/{channelId}`: null resets `icon`, `cardColor`, `textColor`. */
export interface UpdateChannelRequest {
  name?: string;
  topic?: string | null;
  icon?: string | null;
  cardColor?: string | null;
  textColor?: string | null;
  colSpan?: number | null;
  minHeight?: number | null;
  categoryId?: string | null;
}

/** One card of the layout; every missing value is sent as null. */
export interface ChannelLayoutEntry {
  id: string;
  position: number | null;
  categoryId: string | null;
  gridRow: number | null;
  gridCol: number | null;
  colSpan: number | null;
  minHeight: number | null;
}

/** PATCH `/servers/{serverId}/channels/reorder`: applied all at once or not at all. */
export interface ReorderChannelsRequest {
  channels: ChannelLayoutEntry[];
}

/** POST `/servers/{serverId}/categories` */
export interface CreateCategoryRequest {
  name: string;
  color?: string | null;
}

/** PATCH `/servers/{serverId}/categories/{categoryId}` */
export interface UpdateCategoryRequest {
  name?: string;
  color?: string | null;
}

/** PATCH `/servers/{serverId}/categories/reorder` */
export interface ReorderCategoriesRequest {
  categories: { id: string; position: number }[];
}

// ---- roles and permissions ----

/** The role switches, in the editor's groups and order. */
export const PERMISSION_KEYS = [
  'manage_server',
  'manage_channels',
  'manage_roles',
  'kick_members',
  'ban_members',
  'mention_everyone',
  'read_messages',
  'send_messages',
  'manage_messages',
  'attach_files',
  'use_reactions',
  'connect_voice',
  'speak_voice',
  'share_screen',
  'voice_merge',
] as const;
export type PermissionKey = (typeof PERMISSION_KEYS)[number];

/** The switches a channel or category override may set, with their field names on the wire. */
export const OVERRIDE_FIELDS = {
  manageMessages: 'manage_messages',
  readMessages: 'read_messages',
  sendMessages: 'send_messages',
  attachFiles: 'attach_files',
  useReactions: 'use_reactions',
  mentionEveryone: 'mention_everyone',
  connectVoice: 'connect_voice',
  speakVoice: 'speak_voice',
  shareScreen: 'share_screen',
} as const satisfies Record<string, PermissionKey>;
export type OverrideField = keyof typeof OVERRIDE_FIELDS;

/** "ALLOW" or "DENY"; null inherits from the level below. */
export type OverrideValue = 'ALLOW' | 'DENY' | null;
export type OverrideValues = { [F in OverrideField]: OverrideValue };

export const ROLE_NAME_MAX = 50;
/** Colour of a new role when none is given, and of the default role. */
export const DEFAULT_ROLE_COLOR = '#99AAB5';

/** One role's override on one channel. */
export type ChannelOverride = OverrideValues & { roleId: string; channelId: string };
/** One role's override on one category; it applies to the category's channels under their own. */
export type CategoryOverride = OverrideValues & { roleId: string; categoryId: string };

/** POST `/servers/{serverId}/roles` */
export interface CreateRoleRequest {
  name: string;
  /** #RRGGBB; "#99AAB5" when omitted. */
  color?: string;
  permissions?: Partial<Record<PermissionKey, boolean>>;
}

/** PATCH `/servers/{serverId}/roles/{roleId}`: only the changed fields; `permissions` is the whole map. */
export interface UpdateRoleRequest {
  name?: string;
  color?: string;
  permissions?: Partial<Record<PermissionKey, boolean>>;
}

/** PATCH `/servers/{serverId}/roles/reorder`: every role but the default one, highest first. */
export interface ReorderRolesRequest {
  roleIds: string[];
}

/** PUT `.../permissions/{roleId}` of a channel or category: all nine fields. */
export type SetOverrideRequest = OverrideValues;

/** Answer of `GET /servers/{serverId}/permissions/me`: what the caller may do, server-wide and per channel. */
export interface MyPermissions {
  serverId: string;
  isOwner: boolean;
  /** Switches the caller holds server-wide (owner: every one). */
  permissions: PermissionKey[];
  /** Channel id to the switches the caller holds there; hidden channels are absent. */
  channels: Record<string, PermissionKey[]>;
}

/** Answer of calls whose result the client ignores (delete, leave, kick, ban, reorder). */
export interface OkResponse {
  ok: true;
}
