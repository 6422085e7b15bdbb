// The post editor's state and the rules that turn it into a request. Pure: the dialog renders it and
// runs the uploads; these functions decide what is sent and which message stops a save.
import {
  BOARD_IMAGES_MAX,
  CHECKLIST_ITEMS_MAX,
  POLL_OPTIONS_MAX,
  STICKY_COLORS,
  type BoardPost,
  type BoardPostType,
  type ChecklistItem,
} from '@kavrim/contract';
import { checklistItems, pollOptions } from '../model/postContent';

export interface EditorState {
  type: BoardPostType;
  title: string;
  content: string;
  color: string;
  options: string[];
  items: string[];
}

export const emptyEditor = (): EditorState => ({
  type: 'TEXT',
  title: '',
  content: '',
  color: STICKY_COLORS[0],
  options: ['', ''],
  items: [''],
});

/** The form for an existing post; unreadable lists fall back to two empty options or one empty item. */
export function editorFromPost(post: BoardPost): EditorState {
  const base = emptyEditor();
  const options = post.type === 'POLL' ? pollOptions(post.content) : null;
  const items = post.type === 'CHECKLIST' ? checklistItems(post.content) : null;
  const listed = post.type !== 'POLL' && post.type !== 'CHECKLIST' && post.type !== 'IMAGE';
  return {
    type: post.type,
    title: post.title ?? '',
    content: listed ? post.content : '',
    color: post.color ?? base.color,
    options: options && options.length >= 2 ? options.slice(0, POLL_OPTIONS_MAX) : base.options,
    items: items && items.length >= 1 ? items.slice(0, CHECKLIST_ITEMS_MAX).map((i) => i.text) : base.items,
  };
}

/** Chosen images beyond the tenth are dropped. */
export function keepFirstImages<T>(current: T[], added: T[]): T[] {
  return [...current, ...added].slice(0, BOARD_IMAGES_MAX);
}

export interface PostFields {
  title?: string;
  content?: string;
  color?: (typeof STICKY_COLORS)[number];
}

/** What a save sends, or the key of the message that stops it. Image content is filled after uploads. */
export type Draft = { ok: true; fields: PostFields } | { ok: false; messageKey: string };

/**
 * The fields of a save: title trimmed and left out when empty, content by kind (poll options and
 * checklist items without the empty ones), colour for sticky notes only. Ticks of checklist items
 * whose text is unchanged are kept from `previous` (the post being edited).
 */
export function draftOf(state: EditorState, previous?: BoardPost): Draft {
  const fields: PostFields = {};
  const title = state.title.trim();
  if (title) fields.title = title;
  switch (state.type) {
    case 'POLL': {
      const options = state.options.map((o) => o.trim()).filter((o) => o !== '');
      if (options.length < 2) return { ok: false, messageKey: 'board.needTwoOptions' };
      fields.content = JSON.stringify(options);
      break;
    }
    case 'CHECKLIST': {
      const ticked = new Set(
        (previous?.type === 'CHECKLIST' ? (checklistItems(previous.content) ?? []) : [])
          .filter((i) => i.checked)
          .map((i) => i.text),
      );
      const items: ChecklistItem[] = state.items
        .map((i) => i.trim())
        .filter((i) => i !== '')
        .map((text) => ({ text, checked: ticked.has(text) }));
      if (items.length === 0) return { ok: false, messageKey: 'board.needOneItem' };
      fields.content = JSON.stringify(items);
      break;
    }
    case 'IMAGE':
      break;
    default:
      if (state.content) fields.content = state.content;
  }
  if (state.type === 'STICKY') fields.color = state.color as PostFields['color'];
  return { ok: true, fields };
}

/**
 * Uploads the images one after the other; answers the JSON list of the addresses that uploaded, or
 * the key of the message that stops the save.
 */
export async function uploadImages(
  files: Blob[],
  upload: (file: Blob) => Promise<string>,
): Promise<{ ok: true; content: string } | { ok: false; messageKey: string }> {
  if (files.length === 0) return { ok: false, messageKey: 'board.needOneImage' };
  const urls: string[] = [];
  for (const file of files) {
    try {
      urls.push(await upload(file));
    } catch {
      // a failed image is left out; the others still make the post
    }
  }
  if (urls.length === 0) return { ok: false, messageKey: 'board.uploadFailed' };
  return { ok: true, content: JSON.stringify(urls) };
}
