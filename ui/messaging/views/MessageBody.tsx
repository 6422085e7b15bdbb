import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import type { Attachment, Message, StickerContent } from '../types';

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

function stickerOf(content: string): StickerContent | null {
  try {
    const value = JSON.parse(content) as Partial<StickerContent>;
    return typeof value.imageUrl === 'string' ? (value as StickerContent) : null;
  } catch {
    return null;
  }
}

function AttachmentItem({ attachment }: { attachment: Attachment }) {
  const url = resolveMediaUrl(attachment.url);
  if (!url) return null;
  if (attachment.mimeType.startsWith('image/')) {
    return (
      <a href={url} target="_blank" rel="noreferrer" className="msg-attachment-image">
        <img src={url} alt={attachment.name} loading="lazy" />
      </a>
    );
  }
  return (
    <a href={url} target="_blank" rel="noreferrer" className="msg-attachment-file" download={attachment.name}>
      <span className="msg-attachment-ext">{attachment.name.split('.').pop()?.slice(0, 4).toUpperCase()}</span>
      <span>{attachment.name}</span>
    </a>
  );
}

/**
 * The body of one message. Text is drawn as plain text (formatting, mentions and link previews are
 * drawn by the rendering work that follows); GIFs and stickers as images; attachments below.
 */
export function MessageBody({ message }: { message: Message }) {
  const { t } = useTranslation();
  if (message.type === 'STICKER') {
    const sticker = stickerOf(message.content);
    const src = sticker ? resolveMediaUrl(sticker.imageUrl) : null;
    if (sticker && src) return <img className="msg-sticker" src={src} alt={sticker.name} />;
  }
  if (message.type === 'GIF' || isGifUrl(message.content)) {
    const src = resolveMediaUrl(message.content.trim());
    if (src) {
      return (
        <div className="msg-gif">
          <img src={src} alt="" loading="lazy" />
          <span className="msg-gif-badge">{t('chat.gifBadge')}</span>
        </div>
      );
    }
  }
  return (
    <>
      {message.content && (
        <div className="msg-text" data-testid="message-text">
          {message.content}
        </div>
      )}
      {message.attachments?.length > 0 && (
        <div className="msg-attachments">
          {message.attachments.map((a, i) => (
            <AttachmentItem key={`${a.url}-${i}`} attachment={a} />
          ))}
        </div>
      )}
    </>
  );
}
