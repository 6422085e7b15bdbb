import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { pickerApi } from '../api/pickerApi';
import { Emoji } from '../emoji/Emoji';
import type { StickerPack } from '../types';

let packsCache: StickerPack[] | null = null;

function PackCover({ pack }: { pack: StickerPack }) {
  const [failed, setFailed] = useState(false);
  const src = resolveMediaUrl(pack.coverUrl);
  if (!src || failed) return <span className="picker-pack-letter">{pack.name.slice(0, 1).toUpperCase()}</span>;
  return <img src={src} alt={pack.name} onError={() => setFailed(true)} />;
}

/** Sticker packs: owned and default ones can be sent to the open server channel; others bought. */
export function StickerTab({ channelId, onSent }: { channelId: string | null; onSent(): void }) {
  const { t } = useTranslation();
  const [packs, setPacks] = useState<StickerPack[] | null>(packsCache);
  const [selected, setSelected] = useState<string | null>(null);
  const [buying, setBuying] = useState(false);

  useEffect(() => {
    if (packsCache) return;
    pickerApi
      .stickerPacks()
      .then((list) => {
        packsCache = list;
        setPacks(list);
      })
      .catch(() => setPacks([]));
  }, []);

  const list = packs ?? [];
  const pack = list.find((p) => p.id === selected) ?? list.find((p) => p.owned) ?? list[0];
  if (packs === null) return <div className="msg-spinner" />;
  if (!pack) return <p className="picker-empty">{t('chat.noStickerPacks')}</p>;
  const usable = pack.owned || pack.isDefault;

  const buy = async () => {
    if (buying) return;
    setBuying(true);
    try {
      const answer = await pickerApi.buyStickerPack(pack.id);
      if (answer.success) {
        const next = list.map((p) => (p.id === pack.id ? { ...p, owned: true } : p));
        packsCache = next;
        setPacks(next);
      }
    } catch {
      // Nothing bought; the pack stays locked.
    } finally {
      setBuying(false);
    }
  };
  const send = (stickerId: string) => {
    if (!channelId || !usable) return;
    void pickerApi.sendSticker(stickerId, channelId).catch(() => undefined);
    onSent();
  };

  return (
    <div className="picker-stickers">
      <div className="picker-packs">
        {list.map((p) => (
          <button
            key={p.id}
            className={`picker-pack${p.id === pack.id ? ' picker-pack-active' : ''}`}
            onClick={() => setSelected(p.id)}
            title={p.name}
          >
            <PackCover pack={p} />
            {!p.owned && !p.isDefault && (
              <span className="picker-lock">
                <Emoji emoji="🔒" size={12} />
              </span>
            )}
          </button>
        ))}
      </div>
      <div className="picker-scroll">
        <h4>{pack.name}</h4>
        {pack.description && <p className="msg-muted">{pack.description}</p>}
        {!usable && pack.neonPrice !== null && (
          <button className="picker-buy" disabled={buying} onClick={() => void buy()}>
            {t('chat.buyForNeon', { price: pack.neonPrice })}
          </button>
        )}
        {pack.stickers.length === 0 ? (
          <p className="picker-empty">{t('chat.noStickers')}</p>
        ) : (
          <div className="picker-sticker-grid">
            {pack.stickers.map((s) => (
              <button
                key={s.id}
                className="picker-sticker"
                disabled={!usable || !channelId}
                onClick={() => send(s.id)}
                title={s.name}
              >
                <img src={resolveMediaUrl(s.imageUrl) ?? ''} alt={s.name} loading="lazy" />
              </button>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
