// Direct-message conversations: records, request bodies and answers. Their messages are `Message`
// records (messaging.ts) whose `channelId` is the conversation id.

import type { EquippedItem } from './users.js';
import type { Message } from './messaging.js';

/** Members one conversation may hold, its creator included. */
export const DM_MEMBER_LIMIT = 5;

export const DM_ERROR_CODES = [
  'DM_NOT_FOUND',
  'NOT_A_DM_MEMBER',
  'DM_MEMBER_LIMIT',
  'DM_ALREADY_MEMBER',
  'DM_WITH_SELF',
  'DM_BLOCKED',
] as const;
export type DmErrorCode = (typeof DM_ERROR_CODES)[number];

/** A member as a conversation carries it. */
export type DmMember = {
  userId: string;
  username: string;
  displayName: string | null;
  avatarUrl: string | null;
  activeAvatarDecoration: EquippedItem | null;
  activeNameColor: EquippedItem | null;
  activeNamePlate: EquippedItem | null;
  activeChatBubble: EquippedItem | null;
};

export type DmChannel = {
  id: string;
  /** Everyone in it, the asking user included, in the order they joined. */
  members: DmMember[];
  /** The newest message, absent while there is none. */
  lastMessage?: Message;
  /** Messages of others the asking user has not read yet. */
  unreadCount: number;
  createdAt: string;
  updatedAt: string;
};

/** `POST /dm`: opens the one-to-one conversation with the user, creating it the first time. */
export interface OpenDmBody {
  targetUserId: string;
}

/** `POST /dm/group`: a new conversation with 1 to 4 others. */
export interface CreateGroupDmBody {
  targetUserIds: string[];
}

/** `POST /dm/{dmChannelId}/members`. */
export interface AddDmMemberBody {
  targetUserId: string;
}

/** "dm:channel_created": a conversation the user is in was created or the user was added to one. */
export interface DmChannelCreatedPayload {
  dmChannelId: string;
}
