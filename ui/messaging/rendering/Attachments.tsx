import { useState } from 'react';
import './rendering.css';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import type { Attachment } from '../types';
import { ImageViewer, type ViewedImage } from './ImageViewer';
import { attachmentKind, extensionOf, fileColour, fileSizeLabel, tilesOf } from './messageContent';

function DownloadButton({ url, name }: { url: string; name: string }) {
  const { t } = useTranslation();
  return (
    <a
      className="msg-download"
      href={url}
      download={name}
      target="_blank"
      rel="noopener noreferrer"
      title={t('chat.download')}
    >
      ⤓
    </a>
  );
}

function FileRow({ attachment, url }: { attachment: Attachment; url: string }) {
  const extension = extensionOf(attachment.name);
  return (
    <a className="msg-file" href={url} download={attachment.name} target="_blank" rel="noopener noreferrer">
      <span className={`msg-file-icon msg-file-${fileColour(extension)}`}>{extension.slice(0, 4).toUpperCase()}</span>
      <span className="msg-file-name">{attachment.name}</span>
      <span className="msg-file-size">{fileSizeLabel(attachment.size)}</span>
    </a>
  );
}

/** A message's attachments: images (one large, or up to four tiles), players, file rows. */
export function Attachments({ attachments }: { attachments: readonly Attachment[] }) {
  const [viewing, setViewing] = useState<number | null>(null);
  const resolved = attachments
    .map((attachment) => ({ attachment, url: resolveMediaUrl(attachment.url), kind: attachmentKind(attachment) }))
    .filter((a): a is typeof a & { url: string } => !!a.url);
  const images: ViewedImage[] = resolved
    .filter((a) => a.kind === 'image')
    .map((a) => ({ url: a.url, name: a.attachment.name }));
  const { shown, more } = tilesOf(images);
  const others = resolved.filter((a) => a.kind !== 'image');
  if (resolved.length === 0) return null;
  return (
    <div className="msg-attachments">
      {shown.length > 0 && (
        <div className={shown.length === 1 ? 'msg-image-single' : 'msg-image-grid'} data-testid="image-tiles">
          {shown.map((image, i) => (
            <div key={`${image.url}-${i}`} className="msg-image-tile">
              <img src={image.url} alt={image.name} loading="lazy" onClick={() => setViewing(i)} />
              {more > 0 && i === shown.length - 1 && (
                <span className="msg-image-more" onClick={() => setViewing(i)}>
                  +{more}
                </span>
              )}
              <DownloadButton url={image.url} name={image.name} />
            </div>
          ))}
        </div>
      )}
      {others.map(({ attachment, url, kind }, i) =>
        kind === 'video' ? (
          <div key={`${url}-${i}`} className="msg-media">
            <video className="msg-video" src={url} controls preload="metadata" />
            <DownloadButton url={url} name={attachment.name} />
          </div>
        ) : kind === 'audio' ? (
          <div key={`${url}-${i}`} className="msg-media msg-audio">
            <span className="msg-file-name">{attachment.name}</span>
            <audio src={url} controls preload="metadata" />
            <DownloadButton url={url} name={attachment.name} />
          </div>
        ) : (
          <FileRow key={`${url}-${i}`} attachment={attachment} url={url} />
        ),
      )}
      {viewing !== null && (
        <ImageViewer images={images} index={viewing} onIndex={setViewing} onClose={() => setViewing(null)} />
      )}
    </div>
  );
}
