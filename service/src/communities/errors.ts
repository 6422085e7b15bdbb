import {
  ALREADY_MEMBER_MESSAGE,
  INVITE_EXPIRED_MESSAGE,
  INVITE_MAX_USES_MESSAGE,
  type CommunityErrorCode,
} from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** Failures of servers, members, invites, channels, categories, roles and permissions. */
export const communityErrors = defineErrors({
  SERVER_NOT_FOUND: { status: 404, message: 'Server not found' },
  NOT_A_MEMBER: { status: 403, message: 'You are not a member of this server' },
  OWNER_ONLY: { status: 403, message: 'Only the server owner can do this' },
  OWNER_CANNOT_LEAVE: { status: 400, message: 'The owner cannot leave the server; delete it instead' },
  CANNOT_MODERATE_OWNER: { status: 400, message: 'The server owner cannot be kicked or banned' },
  MEMBER_NOT_FOUND: { status: 404, message: 'Member not found' },
  USER_NOT_FOUND: { status: 404, message: 'User not found' },
  BANNED: { status: 403, message: 'You are banned from this server' },
  INVITE_NOT_FOUND: { status: 404, message: 'Invite not found' },
  INVITE_EXPIRED: { status: 400, message: INVITE_EXPIRED_MESSAGE },
  INVITE_MAX_USES: { status: 400, message: INVITE_MAX_USES_MESSAGE },
  ALREADY_MEMBER: { status: 409, message: ALREADY_MEMBER_MESSAGE },
  CHANNEL_NOT_FOUND: { status: 404, message: 'Channel not found' },
  CATEGORY_NOT_FOUND: { status: 404, message: 'Category not found' },
  LAYOUT_UNKNOWN_ITEM: { status: 400, message: 'The layout names an item this server does not have' },
  MISSING_PERMISSION: { status: 403, message: 'You do not have permission to do this' },
  ROLE_NOT_FOUND: { status: 404, message: 'Role not found' },
  ROLE_HIERARCHY: { status: 403, message: 'You can only manage members and roles below your highest role' },
  DEFAULT_ROLE_LOCKED: { status: 400, message: 'The default role cannot be renamed, deleted or given to members' },
} satisfies ErrorEntries<CommunityErrorCode>);
