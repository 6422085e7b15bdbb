import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import type { ChatTarget } from '../store/ChatTargetStore';
import { EmojiTab } from './EmojiTab';
import { GifTab } from './GifTab';
import { placePanel, PANEL_HEIGHT, PANEL_WIDTH } from './placement';
import { StickerTab } from './StickerTab';

type Tab = 'gif' | 'stickers' | 'emoji';

interface Props {
  anchor: RefObject<HTMLElement | null>;
  field: RefObject<HTMLElement | null>;
  target: ChatTarget;
  onClose(): void;
  onEmoji(text: string): void;
  /** Sends a picked GIF as a message of its own. */
  onGif(url: string): void;
}

/** The GIF, sticker and emoji panel over the composer; opens on the emoji tab. */
export function PickerPanel({ anchor, field, target, onClose, onEmoji, onGif }: Props) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>('emoji');
  const [at, setAt] = useState({ left: 0, top: 0 });
  const panel = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const place = () => {
      const rect = anchor.current?.getBoundingClientRect();
      if (rect) setAt(placePanel(rect, { width: window.innerWidth, height: window.innerHeight }));
    };
    place();
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [anchor]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    const onDown = (e: MouseEvent) => {
      const node = e.target as Node;
      if (panel.current?.contains(node) || anchor.current?.contains(node) || field.current?.contains(node)) return;
      onClose();
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('mousedown', onDown);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('mousedown', onDown);
    };
  }, [anchor, field, onClose]);

  const tabs: [Tab, string][] = [
    ['gif', t('chat.gifTab')],
    ['stickers', t('chat.stickers')],
    ['emoji', t('chat.emoji')],
  ];
  return createPortal(
    <div
      ref={panel}
      className="picker"
      style={{ left: at.left, top: at.top, width: PANEL_WIDTH, height: PANEL_HEIGHT }}
      data-testid="picker"
    >
      <div className="picker-tabs" role="tablist">
        {tabs.map(([key, label]) => (
          <button
            key={key}
            role="tab"
            aria-selected={tab === key}
            className={`picker-tab${tab === key ? ' picker-tab-active' : ''}`}
            onClick={() => setTab(key)}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="picker-body">
        {tab === 'gif' && (
          <GifTab
            onPick={(url) => {
              onGif(url);
              onClose();
            }}
          />
        )}
        {tab === 'stickers' && <StickerTab channelId={target.channelId ?? null} onSent={onClose} />}
        {tab === 'emoji' && <EmojiTab serverId={target.serverId ?? null} onPick={onEmoji} />}
      </div>
    </div>,
    document.body,
  );
}
