import type { GifPage, GifResult } from '@kavrim/contract';
import { apiError } from '../../errors/catalogue.js';
import { localGifResults } from './localGifs.js';
import '../errors.js';

export interface GifRequest {
  /** Empty or absent: trending. */
  q?: string;
  limit: number;
  /** Offset from a previous page's `next`. */
  pos?: string;
}

/** Where GIF pages come from. */
export interface GifSource {
  page(request: GifRequest): Promise<GifPage>;
}

/** The service's own set: honest about it through `provider: "local"`. */
export class LocalGifSource implements GifSource {
  async page({ q, limit, pos }: GifRequest): Promise<GifPage> {
    const all = localGifResults(q);
    const start = Number(pos ?? 0);
    const results = all.slice(start, start + limit);
    const end = start + results.length;
    return { results, next: end < all.length ? String(end) : null, provider: 'local' };
  }
}

type Fetch = typeof fetch;

interface GiphyImage {
  url?: string;
  width?: string;
  height?: string;
}

interface GiphyAnswer {
  data?: { id?: string; title?: string; images?: Record<string, GiphyImage | undefined> }[];
  pagination?: { offset?: number; count?: number; total_count?: number };
}

/** The GIPHY API (`KAVRIM_GIPHY_API_KEY`): trending and search, mapped onto the GIF page. */
export class GiphyGifSource implements GifSource {
  constructor(
    private readonly apiKey: string,
    private readonly fetchImpl: Fetch = fetch,
    private readonly timeoutMs = 5000,
  ) {}

  async page({ q, limit, pos }: GifRequest): Promise<GifPage> {
    const search = q?.trim();
    const url = new URL(`https://api.giphy.com/v1/gifs/${search ? 'search' : 'trending'}`);
    url.searchParams.set('api_key', this.apiKey);
    url.searchParams.set('limit', String(limit));
    url.searchParams.set('offset', pos ?? '0');
    url.searchParams.set('rating', 'pg-13');
    if (search) url.searchParams.set('q', search);
    let answer: GiphyAnswer;
    try {
      const res = await this.fetchImpl(url, { signal: AbortSignal.timeout(this.timeoutMs) });
      if (!res.ok) throw new Error(`GIPHY answered ${res.status}`);
      answer = (await res.json()) as GiphyAnswer;
    } catch {
      throw apiError('GIF_PROVIDER_FAILED');
    }
    const results = (answer.data ?? []).flatMap((item) => {
      const original = item.images?.original;
      const preview = item.images?.fixed_width ?? original;
      if (!item.id || !original?.url?.startsWith('https://') || !preview?.url?.startsWith('https://')) return [];
      const result: GifResult = {
        id: item.id,
        url: original.url,
        previewUrl: preview.url,
        title: item.title ?? '',
        width: Number(original.width) || 0,
        height: Number(original.height) || 0,
      };
      return [result];
    });
    const { offset = Number(pos ?? 0), count = results.length, total_count: total = 0 } = answer.pagination ?? {};
    const end = offset + count;
    return { results, next: count > 0 && end < total ? String(end) : null, provider: 'giphy' };
  }
}

/** A GIF service when a key is configured, else the local set. */
export function gifSource(env: NodeJS.ProcessEnv = process.env): GifSource {
  const key = env.KAVRIM_GIPHY_API_KEY?.trim();
  return key ? new GiphyGifSource(key) : new LocalGifSource();
}
