// What a message body holds besides formatted text: a GIF link, an invite link, the URL to preview,
// and the kinds of its attachments.
import type { Attachment } from '../types';

const GIF_HOSTS = /(^|\.)(giphy\.com|tenor\.com)$/i;

/** A text that is only one URL of a GIF host, or of a path ending in ".gif". */
export function isGifUrl(text: string): boolean {
  const trimmed = text.trim();
  if (!/^https?:\/\/\S+$/.test(trimmed)) return false;
  try {
    const url = new URL(trimmed);
    return GIF_HOSTS.test(url.hostname) || url.pathname.toLowerCase().endsWith('.gif');
  } catch {
    return false;
  }
}

/** The public domain invite links are shared under, besides the service the page talks to. */
export const INVITE_BASE_DOMAIN = 'kavrim.app';

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function hostOf(origin: string): string | null {
  try {
    return new URL(origin).host;
  } catch {
    return null;
  }
}

function invitePattern(linkOrigin: string): RegExp {
  const hosts = [INVITE_BASE_DOMAIN, hostOf(linkOrigin)].filter((h): h is string => !!h).map(escapeRegExp);
  const code = '([A-Za-z0-9]{6,10})(?![A-Za-z0-9])';
  return new RegExp(`(?:https?://)?(?:${hosts.join('|')})/invite/${code}|kavrim://invite/${code}`, 'i');
}

export interface InviteInText {
  code: string;
  /** The text without that link, trimmed. */
  rest: string;
}

/** The first invite link in a text (the invite host or the base domain, or the app's own scheme). */
export function findInvite(text: string, linkOrigin: string): InviteInText | null {
  const match = invitePattern(linkOrigin).exec(text);
  if (!match) return null;
  const code = match[1] ?? match[2]!;
  return { code, rest: (text.slice(0, match.index) + text.slice(match.index + match[0].length)).trim() };
}

/** The first http(s) URL in a text: the longest run after the scheme up to white space or "<". */
export function firstUrl(text: string): string | null {
  return /https?:\/\/[^\s<]+/.exec(text)?.[0] ?? null;
}

const TYPES_BY_EXTENSION: Record<string, string> = {
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  mp4: 'video/mp4',
  webm: 'video/webm',
  mp3: 'audio/mpeg',
  ogg: 'audio/ogg',
  wav: 'audio/wav',
  pdf: 'application/pdf',
};

export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export type AttachmentKind = 'image' | 'video' | 'audio' | 'file';

/** The kind from the MIME type, or from the file name's extension when the type is absent. */
export function attachmentKind(attachment: Pick<Attachment, 'name' | 'mimeType'>): AttachmentKind {
  const type = attachment.mimeType || TYPES_BY_EXTENSION[extensionOf(attachment.name)] || '';
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.startsWith('audio/')) return 'audio';
  return 'file';
}

export type FileColour = 'red' | 'blue' | 'green' | 'yellow' | 'muted';

export function fileColour(extension: string): FileColour {
  if (extension === 'pdf') return 'red';
  if (extension === 'doc' || extension === 'docx') return 'blue';
  if (extension === 'xls' || extension === 'xlsx') return 'green';
  if (extension === 'zip' || extension === 'rar' || extension === '7z') return 'yellow';
  return 'muted';
}

/** "B" under 1024, "KB" with one decimal under 1048576, "MB" with one decimal above; "" without a size. */
export function fileSizeLabel(size: number | null | undefined): string {
  if (size === null || size === undefined || !Number.isFinite(size) || size < 0) return '';
  if (size < 1024) return `${size} B`;
  if (size < 1048576) return `${(size / 1024).toFixed(1)} KB`;
  return `${(size / 1048576).toFixed(1)} MB`;
}

/** At most four image tiles; the fourth names how many more there are ("+N"), 0 when none. */
export const MAX_TILES = 4;
export function tilesOf<T>(images: readonly T[]): { shown: T[]; more: number } {
  if (images.length <= MAX_TILES) return { shown: [...images], more: 0 };
  return { shown: images.slice(0, MAX_TILES), more: images.length - MAX_TILES };
}
