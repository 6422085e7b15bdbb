import { describe, expect, it } from 'vitest';
import { GiphyGifSource } from '../src/messaging/gifs/gifSource.js';
import { ApiError } from '../src/errors/ApiError.js';

// Unit tests of the GIPHY adapter with a stand-in for the network (the suites never reach GIPHY).
function fakeFetch(answer: unknown, status = 200) {
  const urls: URL[] = [];
  const impl = (async (url: URL) => {
    urls.push(url);
    return new Response(JSON.stringify(answer), { status });
  }) as typeof fetch;
  return { impl, urls };
}

const item = (id: string) => ({
  id,
  title: `gif ${id}`,
  images: {
    original: { url: `https://media.giphy.com/${id}.gif`, width: '480', height: '270' },
    fixed_width: { url: `https://media.giphy.com/${id}-200.gif`, width: '200', height: '113' },
  },
});

describe('GIPHY adapter', () => {
  it('asks trending or search with the key, limit and offset, and maps the page', async () => {
    const { impl, urls } = fakeFetch({
      data: [item('a'), item('b'), { id: 'bad', images: { original: { url: 'http://insecure' } } }],
      pagination: { offset: 20, count: 3, total_count: 100 },
    });
    const source = new GiphyGifSource('KEY', impl);
    const page = await source.page({ q: 'cats', limit: 3, pos: '20' });
    expect(urls[0]!.pathname).toBe('/v1/gifs/search');
    expect(Object.fromEntries(urls[0]!.searchParams)).toMatchObject({
      api_key: 'KEY',
      q: 'cats',
      limit: '3',
      offset: '20',
    });
    expect(page).toEqual({
      provider: 'giphy',
      next: '23',
      results: [
        {
          id: 'a',
          url: 'https://media.giphy.com/a.gif',
          previewUrl: 'https://media.giphy.com/a-200.gif',
          title: 'gif a',
          width: 480,
          height: 270,
        },
        {
          id: 'b',
          url: 'https://media.giphy.com/b.gif',
          previewUrl: 'https://media.giphy.com/b-200.gif',
          title: 'gif b',
          width: 480,
          height: 270,
        },
      ],
    });
    await source.page({ limit: 20 });
    expect(urls[1]!.pathname).toBe('/v1/gifs/trending');
  });

  it('ends paging at the total and turns failures into GIF_PROVIDER_FAILED', async () => {
    const last = await new GiphyGifSource(
      'K',
      fakeFetch({ data: [item('z')], pagination: { offset: 99, count: 1, total_count: 100 } }).impl,
    ).page({ limit: 20 });
    expect(last.next).toBeNull();
    for (const impl of [fakeFetch({}, 500).impl, (async () => Promise.reject(new Error('offline'))) as typeof fetch]) {
      const err = await new GiphyGifSource('K', impl).page({ limit: 20 }).catch((e: unknown) => e);
      expect(err).toBeInstanceOf(ApiError);
      expect((err as ApiError).body.code).toBe('GIF_PROVIDER_FAILED');
    }
  });
});
