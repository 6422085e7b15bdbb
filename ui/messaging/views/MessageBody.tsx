import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { Attachments } from '../rendering/Attachments';
import { isGifUrl } from '../rendering/messageContent';
import { MessageText } from '../rendering/MessageText';
import type { Message, StickerContent } from '../types';

function stickerOf(content: string): StickerContent | null {
  try {
    const value = JSON.parse(content) as Partial<StickerContent> | null;
    return value && typeof value.imageUrl === 'string' ? (value as StickerContent) : null;
  } catch {
    return null;
  }
}

function Sticker({ src, name }: { src: string; name: string }) {
  const [failed, setFailed] = useState(false);
  return (
    <img
      className="msg-sticker"
      src={src}
      alt={name}
      style={failed ? { opacity: 0.3 } : undefined}
      onError={() => setFailed(true)}
    />
  );
}

/**
 * The body of one message, for channel and direct conversations alike: a sticker, a GIF, or the
 * formatted text with its invite card or link preview, then the attachments.
 */
export function MessageBody({ message }: { message: Pick<Message, 'type' | 'content' | 'attachments' | 'isDeleted'> }) {
  const { t } = useTranslation();
  if (message.isDeleted) return <div className="msg-deleted">{t('chat.messageDeleted')}</div>;
  if (message.type === 'STICKER') {
    const sticker = stickerOf(message.content);
    const src = sticker ? resolveMediaUrl(sticker.imageUrl) : null;
    if (sticker && src) return <Sticker src={src} name={sticker.name} />;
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
      {message.content && <MessageText content={message.content} />}
      {message.attachments?.length > 0 && <Attachments attachments={message.attachments} />}
    </>
  );
}
