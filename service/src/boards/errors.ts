import type { BoardErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of board posts, votes and checklist ticks. */
export const boardErrors = defineErrors({
  BOARD_POST_NOT_FOUND: { status: 404, message: 'Board post not found' },
  NOT_A_BOARD_CHANNEL: { status: 400, message: 'This channel is not a board' },
  NOT_BOARD_POST_AUTHOR: { status: 403, message: 'Only the author or a message manager can do this' },
  BOARD_POST_WRONG_KIND: { status: 400, message: 'This post is not of the kind this action needs' },
} satisfies ErrorEntries<BoardErrorCode>);
