import type { LinkPreview } from '@kavrim/contract';
import { ExpiringCache } from './cache.js';
import { summarizePage } from './extract.js';
import { FetchRefused, type FetchLimits, type SafeFetcher } from './safeFetch.js';

export const PAGE_LIMITS: FetchLimits = {
  timeoutMs: 5000,
  maxBytes: 512 * 1024,
  maxRedirects: 3,
  overflow: 'truncate',
};
export const IMAGE_LIMITS: FetchLimits = {
  timeoutMs: 8000,
  maxBytes: 2 * 1024 * 1024,
  maxRedirects: 3,
  overflow: 'fail',
};

const FOUND_TTL_MS = 60 * 60 * 1000;
const EMPTY_TTL_MS = 10 * 60 * 1000;
const HTML = /^(text\/html|application\/xhtml\+xml)\b/i;

export interface ProxiedImage {
  contentType: string;
  body: Buffer;
}

/**
 * Link previews: fetches a page once, reads what it says about itself, and keeps the answer
 * (found for an hour, empty for ten minutes) so that a link posted in a busy channel costs one
 * fetch. Concurrent asks for one address share that fetch. Proxied images are kept the same way.
 */
export class LinkPreviews {
  private readonly pages = new ExpiringCache<LinkPreview>(1000);
  private readonly images = new ExpiringCache<ProxiedImage | null>(64);
  private readonly running = new Map<string, Promise<LinkPreview>>();

  constructor(
    private readonly fetcher: SafeFetcher,
    /** Turns an outside image address into the address of the service's proxy. */
    private readonly proxied: (url: string) => string,
    private readonly imageTypes: ReadonlySet<string>,
  ) {}

  async preview(url: string): Promise<LinkPreview> {
    const cached = this.pages.get(url);
    if (cached) return cached;
    let pending = this.running.get(url);
    if (!pending) {
      pending = this.load(url).finally(() => this.running.delete(url));
      this.running.set(url, pending);
    }
    return pending;
  }

  private async load(url: string): Promise<LinkPreview> {
    const empty: LinkPreview = { url, title: null, description: null, image: null, favicon: null, siteName: null };
    try {
      const page = await this.fetcher.get(url, PAGE_LIMITS, 'text/html,application/xhtml+xml;q=0.9,*/*;q=0.1');
      if (!HTML.test(page.contentType)) throw new FetchRefused('not a page');
      const summary = summarizePage(page.body.toString('utf8'), page.url);
      const preview: LinkPreview = {
        ...summary,
        url,
        image: summary.image && this.proxied(summary.image),
        favicon: summary.favicon && this.proxied(summary.favicon),
      };
      const found = preview.title || preview.description || preview.image;
      this.pages.set(url, found ? preview : empty, found ? FOUND_TTL_MS : EMPTY_TTL_MS);
      return found ? preview : empty;
    } catch (err) {
      if (!(err instanceof FetchRefused)) throw err;
      this.pages.set(url, empty, EMPTY_TTL_MS);
      return empty;
    }
  }

  /** An image a preview named, or null when it cannot be fetched or is not an accepted raster image. */
  async image(url: string): Promise<ProxiedImage | null> {
    const cached = this.images.get(url);
    if (cached !== undefined) return cached;
    let result: ProxiedImage | null = null;
    try {
      const answer = await this.fetcher.get(url, IMAGE_LIMITS, 'image/avif,image/webp,image/png,image/*;q=0.8');
      const contentType = answer.contentType.split(';')[0]!.trim().toLowerCase();
      if (this.imageTypes.has(contentType)) result = { contentType, body: answer.body };
    } catch (err) {
      if (!(err instanceof FetchRefused)) throw err;
    }
    this.images.set(url, result, result ? FOUND_TTL_MS : EMPTY_TTL_MS);
    return result;
  }
}
