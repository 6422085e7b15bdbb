import { describe, expect, it, vi } from 'vitest';
import type { LinkPreview } from '@kavrim/contract';
import { LinkPreviewCache } from './linkPreviewCache';

const preview = (fields: Partial<LinkPreview>): LinkPreview => ({
  url: 'https://a.example/',
  title: null,
  description: null,
  image: null,
  favicon: null,
  siteName: null,
  ...fields,
});

describe('link preview cache', () => {
  it.each([
    ['a title', preview({ title: 'T' }), 'keep'],
    ['a description', preview({ description: 'D' }), 'keep'],
    ['an image', preview({ image: 'media/x' }), 'keep'],
    ['only a site name', preview({ siteName: 'S', favicon: 'media/f' }), 'none'],
    ['a failure', new Error('502'), 'none'],
  ])('asks once for a URL answering %s', async (_name, answer, expected) => {
    const fetchPreview = vi.fn(async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const cache = new LinkPreviewCache(fetchPreview);
    const [a, b] = await Promise.all([cache.get('https://a.example/'), cache.get('https://a.example/')]);
    const c = await cache.get('https://a.example/');
    expect(fetchPreview).toHaveBeenCalledTimes(1);
    expect([a, b, c]).toEqual(Array(3).fill(expected === 'keep' ? answer : 'none'));
    expect(cache.peek('https://a.example/')).toEqual(c);
  });
});
