import { useEffect } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';

export interface ViewedImage {
  url: string;
  name: string;
}

/** The full-window image viewer: Escape or a click on the backdrop closes, arrows move (wrapping). */
export function ImageViewer({
  images,
  index,
  onIndex,
  onClose,
}: {
  images: readonly ViewedImage[];
  index: number;
  onIndex(index: number): void;
  onClose(): void;
}) {
  const { t } = useTranslation();
  const count = images.length;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
      else if (e.key === 'ArrowLeft') onIndex((index - 1 + count) % count);
      else if (e.key === 'ArrowRight') onIndex((index + 1) % count);
      else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [index, count, onIndex, onClose]);
  const image = images[index];
  if (!image) return null;
  return createPortal(
    <div className="msg-viewer" role="dialog" aria-modal="true" data-testid="image-viewer" onClick={onClose}>
      <img className="msg-viewer-image" src={image.url} alt={image.name} onClick={(e) => e.stopPropagation()} />
      <div className="msg-viewer-bar" onClick={(e) => e.stopPropagation()}>
        <span data-testid="image-viewer-position">
          {index + 1} / {count}
        </span>
        <a href={image.url} download={image.name} target="_blank" rel="noopener noreferrer">
          {t('chat.download')}
        </a>
      </div>
    </div>,
    document.body,
  );
}
