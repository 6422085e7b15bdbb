import { DM_MEMBER_LIMIT, type DmErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of direct conversations. */
export const dmErrors = defineErrors({
  DM_NOT_FOUND: { status: 404, message: 'Conversation not found' },
  NOT_A_DM_MEMBER: { status: 403, message: 'You are not in this conversation' },
  DM_MEMBER_LIMIT: { status: 400, message: `A conversation holds at most ${DM_MEMBER_LIMIT} members` },
  DM_ALREADY_MEMBER: { status: 409, message: 'This user is already in the conversation' },
  DM_WITH_SELF: { status: 400, message: 'You cannot start a conversation with yourself' },
  DM_BLOCKED: { status: 403, message: 'You cannot message this user' },
} satisfies ErrorEntries<DmErrorCode>);
