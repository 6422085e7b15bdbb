import { useEffect, useState } from 'react';
import { resolveMediaUrl } from '../../communities';
import { LinkPreviewCache, type PreviewEntry } from './linkPreviewCache';
import { openExternal } from './links';
import { renderingApi } from './renderingApi';

/** The run-wide cache every preview card reads. */
export const linkPreviews = new LinkPreviewCache(renderingApi.linkPreview);

function hostLabel(url: string): string {
  try {
    return new URL(url).hostname.replace(/^www\./, '');
  } catch {
    return url;
  }
}

/** The preview of the first URL of a message, once the service has one; nothing otherwise. */
export function LinkPreviewCard({ url }: { url: string }) {
  const [entry, setEntry] = useState<PreviewEntry | undefined>(() => linkPreviews.peek(url));
  useEffect(() => {
    let live = true;
    void linkPreviews.get(url).then((next) => live && setEntry(next));
    return () => {
      live = false;
    };
  }, [url]);
  if (!entry || entry === 'none') return null;
  const image = resolveMediaUrl(entry.image);
  const favicon = resolveMediaUrl(entry.favicon);
  return (
    <button type="button" className="msg-preview" data-testid="link-preview" onClick={() => openExternal(url)}>
      <span className="msg-preview-text">
        <span className="msg-preview-site">
          {favicon && <img className="msg-preview-favicon" src={favicon} alt="" width={16} height={16} />}
          {entry.siteName || hostLabel(url)}
        </span>
        {entry.title && <span className="msg-preview-title">{entry.title}</span>}
        {entry.description && <span className="msg-preview-description">{entry.description}</span>}
      </span>
      {image && <img className="msg-preview-image" src={image} alt="" width={64} height={64} loading="lazy" />}
    </button>
  );
}
