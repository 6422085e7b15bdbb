// Board channels: posts of six kinds, poll votes and checklist ticks.

import type { MessageAuthor } from './messaging.js';

export const BOARD_POST_TYPES = ['TEXT', 'POLL', 'IMAGE', 'STICKY', 'CHECKLIST', 'LINK'] as const;
export type BoardPostType = (typeof BOARD_POST_TYPES)[number];

/** Sticky-note colours; the first is the default. */
export const STICKY_COLORS = ['#FBBF24', '#34D399', '#60A5FA', '#F472B6', '#A78BFA'] as const;
export type StickyColor = (typeof STICKY_COLORS)[number];

export const BOARD_TITLE_MAX = 200;
/** Text and sticky posts: characters of `content`. */
export const BOARD_TEXT_MAX = 5000;
export const POLL_OPTIONS_MIN = 2;
export const POLL_OPTIONS_MAX = 6;
export const POLL_OPTION_MAX = 200;
export const BOARD_IMAGES_MIN = 1;
export const BOARD_IMAGES_MAX = 10;
export const CHECKLIST_ITEMS_MIN = 1;
export const CHECKLIST_ITEMS_MAX = 20;
export const CHECKLIST_ITEM_MAX = 500;
export const BOARD_URL_MAX = 2048;

export const BOARD_ERROR_CODES = [
  'BOARD_POST_NOT_FOUND',
  'NOT_A_BOARD_CHANNEL',
  'NOT_BOARD_POST_AUTHOR',
  'BOARD_POST_WRONG_KIND',
] as const;
export type BoardErrorCode = (typeof BOARD_ERROR_CODES)[number];

/** One item of a checklist post's `content` (a JSON array of them). */
export type ChecklistItem = { text: string; checked: boolean };

/**
 * A board post. `content` depends on `type`: plain text ("TEXT", "STICKY"), a JSON array of option
 * texts ("POLL"), a JSON array of image URLs ("IMAGE"), a JSON array of `ChecklistItem` ("CHECKLIST")
 * or the URL ("LINK").
 */
export type BoardPost = {
  id: string;
  channelId: string;
  type: BoardPostType;
  title: string | null;
  content: string;
  /** Sticky notes only. */
  color: string | null;
  userId: string;
  /** Absent only when the author's account is gone. */
  user?: MessageAuthor;
  createdAt: string;
  updatedAt: string | null;
  /** Poll votes per option index (every option present, 0 without votes); empty for other kinds. */
  _voteCount: Record<string, number>;
  /**
   * The option the asking user voted for (null: no vote). Absent from realtime events, which reach
   * every viewer alike: a client keeps its own value when it merges an event's post.
   */
  _myVote?: number | null;
};

export type CreateBoardPostRequest = {
  type: BoardPostType;
  title?: string;
  content?: string;
  color?: StickyColor;
};

export type UpdateBoardPostRequest = {
  title?: string | null;
  content?: string;
  color?: StickyColor;
};

export type BoardVoteRequest = { optionIdx: number };
export type BoardCheckRequest = { itemIdx: number };
