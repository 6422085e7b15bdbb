import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { pickerApi } from '../api/pickerApi';
import { EMOJI_CATEGORIES, RECENTS_ICON, SERVER_EMOJIS_ICON } from '../emoji/catalogue';
import { Emoji } from '../emoji/Emoji';
import { loadRecents, saveRecents, withRecent } from '../emoji/recents';
import type { ServerEmoji } from '../types';
import { emojiSections } from './emojiSearch';

/** Server emojis, recents and the eight categories; choosing one appends it to the text. */
export function EmojiTab({ serverId, onPick }: { serverId: string | null; onPick(text: string): void }) {
  const { t } = useTranslation();
  const [search, setSearch] = useState('');
  const [recents, setRecents] = useState(loadRecents);
  const [server, setServer] = useState<ServerEmoji[]>([]);
  const [serverLoading, setServerLoading] = useState(Boolean(serverId));
  const sections = useRef<Record<string, HTMLElement | null>>({});

  useEffect(() => {
    if (!serverId) return;
    let live = true;
    pickerApi
      .serverEmojis(serverId)
      .then((list) => live && setServer(list))
      .catch(() => live && setServer([]))
      .finally(() => live && setServerLoading(false));
    return () => {
      live = false;
    };
  }, [serverId]);

  const shown = useMemo(() => emojiSections(search, server, recents, EMOJI_CATEGORIES), [search, server, recents]);
  const pick = (emoji: string) => {
    const next = withRecent(recents, emoji);
    setRecents(next);
    saveRecents(next);
    onPick(emoji);
  };
  const jump = (id: string) => sections.current[id]?.scrollIntoView({ behavior: 'smooth', block: 'start' });
  const categoryName = (id: string, name: string) => t(`chat.emojiCategories.${id}`, name);

  return (
    <div className="picker-emoji">
      <input
        autoFocus
        className="picker-search"
        value={search}
        onChange={(e) => setSearch(e.target.value)}
        placeholder={t('chat.searchEmoji')}
        data-testid="emoji-search"
      />
      {!search.trim() && (
        <div className="picker-jumps">
          {recents.length > 0 && (
            <button onClick={() => jump('recents')} aria-label={t('chat.recentEmojis')}>
              <Emoji emoji={RECENTS_ICON} size={18} />
            </button>
          )}
          {server.length > 0 && (
            <button onClick={() => jump('server')} aria-label={t('chat.serverEmojis')}>
              <Emoji emoji={SERVER_EMOJIS_ICON} size={18} />
            </button>
          )}
          {EMOJI_CATEGORIES.map((c) => (
            <button key={c.id} onClick={() => jump(c.id)} aria-label={categoryName(c.id, c.name)}>
              <Emoji emoji={c.icon} size={18} />
            </button>
          ))}
        </div>
      )}
      <div className="picker-scroll">
        {serverId && (serverLoading || shown.server.length > 0) && (
          <section ref={(el) => void (sections.current.server = el)}>
            <h4>{t('chat.serverEmojis')}</h4>
            {serverLoading ? (
              <div className="msg-spinner msg-spinner-small" />
            ) : (
              <div className="picker-emoji-grid">
                {shown.server.map((e) => (
                  <button key={e.id} onClick={() => onPick(`:${e.name}:`)} title={`:${e.name}:`}>
                    <img src={resolveMediaUrl(e.imageUrl) ?? ''} alt={e.name} width={24} height={24} />
                  </button>
                ))}
              </div>
            )}
          </section>
        )}
        {shown.recents.length > 0 && (
          <section ref={(el) => void (sections.current.recents = el)}>
            <h4>{t('chat.recentEmojis')}</h4>
            <div className="picker-emoji-grid">
              {shown.recents.map((e) => (
                <button key={e} onClick={() => pick(e)} aria-label={e}>
                  <Emoji emoji={e} size={24} />
                </button>
              ))}
            </div>
          </section>
        )}
        {shown.categories.map((c) => (
          <section key={c.id} ref={(el) => void (sections.current[c.id] = el)}>
            <h4>{categoryName(c.id, c.name)}</h4>
            <div className="picker-emoji-grid">
              {c.emoji.map((e) => (
                <button key={e} onClick={() => pick(e)} aria-label={e} data-testid="emoji-option">
                  <Emoji emoji={e} size={24} />
                </button>
              ))}
            </div>
          </section>
        ))}
      </div>
    </div>
  );
}
