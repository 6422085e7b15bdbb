import { describe, expect, it } from 'vitest';
import { jpegName, shrinkImage, targetSize, type ImageCodec } from './shrinkImage';

const MB = 1024 * 1024;

function fileOf(name: string, type: string, size: number): File {
  return new File([new Uint8Array(size)], name, { type });
}

/** A codec that reports fixed dimensions and encodes to a given size, recording what it drew. */
function codec(width: number, height: number, encodedBytes: number | Error) {
  const drawn: [number, number, number][] = [];
  const c: ImageCodec = {
    dimensions: async () => ({ width, height }),
    encodeJpeg: async (_f, w, h, q) => {
      drawn.push([w, h, q]);
      if (encodedBytes instanceof Error) throw encodedBytes;
      return new Blob([new Uint8Array(encodedBytes)], { type: 'image/jpeg' });
    },
  };
  return { c, drawn };
}

describe('image shrinking before upload', () => {
  it.each([
    [4000, 3000, { width: 1920, height: 1440 }],
    [1920, 1080, { width: 1920, height: 1080 }],
    [3000, 1001, { width: 1920, height: 641 }],
    [800, 600, { width: 800, height: 600 }],
  ])('%i x %i is drawn at %o', (w, h, expected) => {
    expect(targetSize(w, h)).toEqual(expected);
  });

  it('a 4000 x 3000 PNG of 1 MB goes up as a 1920 x 1440 JPEG named .jpg at quality 0.8', async () => {
    const { c, drawn } = codec(4000, 3000, 400_000);
    const out = await shrinkImage(fileOf('holiday.final.png', 'image/png', MB), c);
    expect(drawn).toEqual([[1920, 1440, 0.8]]);
    expect([out.name, out.type, out.size]).toEqual(['holiday.final.jpg', 'image/jpeg', 400_000]);
  });

  it('keeps the chosen file when the JPEG comes out larger', async () => {
    const file = fileOf('wide.png', 'image/png', MB);
    expect(await shrinkImage(file, codec(4000, 3000, MB + 1).c)).toBe(file);
  });

  it('uploads a 1000 x 800 JPEG of 1.5 MB unchanged without drawing it', async () => {
    const { c, drawn } = codec(1000, 800, 1);
    const file = fileOf('photo.jpg', 'image/jpeg', 1.5 * MB);
    expect(await shrinkImage(file, c)).toBe(file);
    expect(drawn).toEqual([]);
  });

  it('re-encodes a narrow image above 2 MB at its own size', async () => {
    const { c, drawn } = codec(1200, 900, MB);
    const out = await shrinkImage(fileOf('big.webp', 'image/webp', 3 * MB), c);
    expect(drawn).toEqual([[1200, 900, 0.8]]);
    expect(out.name).toBe('big.jpg');
  });

  it.each([
    ['a GIF', fileOf('anim.gif', 'image/gif', 5 * MB), codec(4000, 3000, 1).c],
    ['a PDF', fileOf('doc.pdf', 'application/pdf', 5 * MB), codec(4000, 3000, 1).c],
    ['a failed encoding', fileOf('x.png', 'image/png', 5 * MB), codec(4000, 3000, new Error('no')).c],
  ])('uploads %s unchanged', async (_, file, c) => {
    expect(await shrinkImage(file, c)).toBe(file);
  });

  it('names the result after the chosen file', () => {
    expect([jpegName('a.png'), jpegName('noext'), jpegName('.hidden')]).toEqual(['a.jpg', 'noext.jpg', '.hidden.jpg']);
  });
});
