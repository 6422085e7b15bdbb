import type { LinkPreview } from '@kavrim/contract';

export type PreviewEntry = LinkPreview | 'none';

/** A preview worth drawing: one with a title, a description or an image. */
export function isUseful(preview: LinkPreview | null | undefined): preview is LinkPreview {
  return !!preview && !!(preview.title || preview.description || preview.image);
}

/**
 * One map from URL to preview (or "none") for as long as the client runs: each URL is asked for
 * at most once, whoever draws it; failures and empty answers are kept as "none".
 */
export class LinkPreviewCache {
  private readonly entries = new Map<string, PreviewEntry>();
  private readonly pending = new Map<string, Promise<PreviewEntry>>();

  constructor(private readonly fetchPreview: (url: string) => Promise<LinkPreview>) {}

  peek(url: string): PreviewEntry | undefined {
    return this.entries.get(url);
  }

  get(url: string): Promise<PreviewEntry> {
    const known = this.entries.get(url);
    if (known) return Promise.resolve(known);
    let running = this.pending.get(url);
    if (!running) {
      running = this.fetchPreview(url)
        .then((p): PreviewEntry => (isUseful(p) ? p : 'none'))
        .catch((): PreviewEntry => 'none')
        .then((entry) => {
          this.entries.set(url, entry);
          this.pending.delete(url);
          return entry;
        });
      this.pending.set(url, running);
    }
    return running;
  }
}
