import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveMediaUrl } from '../../communities';
import { pickerApi } from '../api/pickerApi';
import type { GifPage, GifResult } from '../types';

interface ShownPage {
  query: string;
  results: GifResult[];
  next: string | null;
  provider: string | null;
}

export const GIF_SEARCH_DELAY_MS = 300;

/** The text a search field has held for 300 ms. */
function useSettled(text: string): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(text), GIF_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [text]);
  return settled;
}

/** Trending GIFs, or a search; more load when the end comes into view. Choosing one sends it. */
export function GifTab({ onPick }: { onPick(url: string): void }) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const settled = useSettled(query.trim());
  const [page, setPage] = useState<ShownPage | null>(null);
  const generation = useRef(0);
  const busy = useRef(false);
  const sentinel = useRef<HTMLDivElement>(null);

  const load = async (text: string, pos: string | null, gen: number) => {
    busy.current = true;
    let answer: GifPage | null = null;
    try {
      answer = text ? await pickerApi.searchGifs(text, pos) : await pickerApi.trendingGifs(pos);
    } catch {
      // An empty list shows the empty text; a later page that fails keeps what is shown.
    }
    if (gen !== generation.current) return;
    busy.current = false;
    setPage((prev) => ({
      query: text,
      results: pos && prev ? [...prev.results, ...(answer?.results ?? [])] : (answer?.results ?? []),
      next: answer && answer.results.length > 0 ? answer.next : null,
      provider: answer?.provider ?? prev?.provider ?? null,
    }));
  };

  // A new effective text drops the running request's answer and starts over.
  useEffect(() => {
    generation.current += 1;
    void load(settled, null, generation.current);
  }, [settled]);

  const shown = page?.query === settled ? page : null;
  const results = shown?.results ?? [];
  const next = shown?.next ?? null;
  const loading = shown === null;
  const provider = page?.provider ?? null;

  useEffect(() => {
    const el = sentinel.current;
    if (!el || !next) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting) && !busy.current) void load(settled, next, generation.current);
      },
      { threshold: 0.1 },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [next, settled]);

  const columns: GifResult[][] = [[], []];
  results.forEach((gif, i) => columns[i % 2]!.push(gif));
  return (
    <div className="picker-gif">
      <input
        autoFocus
        className="picker-search"
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        placeholder={t('chat.searchGif')}
      />
      <div className="picker-scroll">
        {loading && results.length === 0 ? (
          <div className="picker-gif-grid">
            {Array.from({ length: 8 }, (_, i) => (
              <div key={i} className="picker-gif-placeholder" />
            ))}
          </div>
        ) : results.length === 0 ? (
          <p className="picker-empty">{settled ? t('chat.noGifsFound') : t('chat.gifError')}</p>
        ) : (
          <div className="picker-gif-grid">
            {columns.map((column, c) => (
              <div key={c} className="picker-gif-column">
                {column.map((gif) => {
                  const ratio = gif.width > 0 ? gif.height / gif.width : 1;
                  const height = Math.min(160, Math.max(80, Math.round(190 * ratio)));
                  return (
                    <button
                      key={gif.id}
                      className="picker-gif-item"
                      style={{ height }}
                      onClick={() => onPick(resolveMediaUrl(gif.url) ?? gif.url)}
                    >
                      <img src={resolveMediaUrl(gif.previewUrl || gif.url) ?? ''} alt={gif.title} loading="lazy" />
                    </button>
                  );
                })}
              </div>
            ))}
          </div>
        )}
        <div ref={sentinel} className="picker-sentinel" />
      </div>
      {provider === 'giphy' && <div className="picker-footer">{t('chat.poweredByGiphy')}</div>}
    </div>
  );
}
