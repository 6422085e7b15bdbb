import { DEFAULT_CARD_HEIGHT_PX, GRID_COLUMNS, GRID_GAP_PX, MAX_RESIZE_ROWS, ROW_UNIT_PX } from './gridPlacement';
import type { Channel } from '../types';

/** The board post a board card shows, as far as its height depends on it. */
export interface BoardPostShape {
  type: string;
  content?: string | null;
}

function jsonListLength(content: string | null | undefined): number | null {
  try {
    const value: unknown = JSON.parse(content ?? '');
    return Array.isArray(value) ? value.length : null;
  } catch {
    return null;
  }
}

export function boardCardHeight(post: BoardPostShape | null | undefined): number {
  if (!post) return DEFAULT_CARD_HEIGHT_PX;
  if (post.type === 'POLL') {
    const options = jsonListLength(post.content);
    return options === null ? 240 : Math.max(200, 132 + 30 * options + 18);
  }
  if (post.type === 'CHECKLIST') {
    const items = jsonListLength(post.content);
    if (items === null) return 240;
    return Math.max(200, 132 + 22 + 22 * Math.min(items, 4) + (items > 4 ? 16 : 0));
  }
  if (post.type === 'IMAGE') return 280;
  return 200;
}

export function cardHeight(channel: Channel, firstBoardPost?: BoardPostShape | null): number {
  if (channel.minHeight) return channel.minHeight;
  if (channel.type === 'BOARD') return boardCardHeight(firstBoardPost);
  return DEFAULT_CARD_HEIGHT_PX;
}

/** Message lines a text card shows: 5 until it has been measured. */
export function cardMessageLines(measuredHeight: number | null): number {
  if (measuredHeight === null) return 5;
  return Math.max(2, Math.floor((measuredHeight - 86) / 22));
}

export function isVoiceLike(channel: Pick<Channel, 'type'>): boolean {
  return channel.type === 'VOICE' || channel.type === 'VIDEO';
}

/** A non-voice card lower than 70 px is drawn as a single line. */
export function isOneLineCard(channel: Channel): boolean {
  return !isVoiceLike(channel) && channel.minHeight != null && channel.minHeight < 70;
}

export function columnWidth(gridWidth: number): number {
  return (gridWidth - GRID_GAP_PX * (GRID_COLUMNS - 1)) / GRID_COLUMNS;
}

/** Rows and columns a card takes while its resize handle is dragged to a new size. */
export function resizeTo(newHeight: number, newWidth: number, gridWidth: number): { rows: number; cols: number } {
  const rows = Math.max(1, Math.min(MAX_RESIZE_ROWS, Math.round((newHeight + GRID_GAP_PX) / 96)));
  const cols = Math.max(
    1,
    Math.min(GRID_COLUMNS, Math.round((newWidth + GRID_GAP_PX) / (columnWidth(gridWidth) + GRID_GAP_PX))),
  );
  return { rows, cols };
}

/** What a released resize stores on the channel. */
export function resizedFields(size: { rows: number; cols: number }): { colSpan: number; minHeight: number } {
  return { colSpan: size.cols, minHeight: size.rows * ROW_UNIT_PX };
}

export function unreadBadge(count: number): string {
  return count > 99 ? '99+' : String(count);
}
