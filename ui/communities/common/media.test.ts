import { describe, expect, it } from 'vitest';
import { resolveMediaUrl } from './media';

describe('media URL rule', () => {
  it.each([
    ['an upload path from the service', 'media/uploads/a.png', 'http://cdn.test/uploads/a.png'],
    ['the same with a leading slash', '/media/uploads/a.png', 'http://cdn.test/uploads/a.png'],
    ['an absolute address', 'https://x.example/a.png', 'https://x.example/a.png'],
    ['a blob URL', 'blob:http://x/1', 'blob:http://x/1'],
    ['a data URL', 'data:image/png;base64,AA', 'data:image/png;base64,AA'],
    ['nothing', '', null],
  ])('%s', (_, value, url) => {
    expect(resolveMediaUrl(value, 'http://cdn.test/')).toBe(url);
  });
});
