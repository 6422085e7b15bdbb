import { GifWriter } from 'omggif';
import type { GifResult } from '@kavrim/contract';
import { builtinMediaPath } from '../mediaPaths.js';

/**
 * The service's own small GIF set, used when no GIF service is configured: a handful of tiny
 * animations drawn here at first use (the same bytes on every process), found by title and tags.
 */

const SIZE = 96;
const FRAMES = 10;

type Painter = (x: number, y: number, t: number) => number;

interface LocalGif {
  id: string;
  title: string;
  tags: string[];
  palette: number[];
  paint: Painter;
}

const center = SIZE / 2;
const dist = (x: number, y: number, cx = center, cy = center) => Math.hypot(x - cx, y - cy);

// Palette index 0 is the background everywhere.
const GIFS: LocalGif[] = [
  {
    id: 'pulse',
    title: 'Pulse',
    tags: ['heartbeat', 'excited', 'wow'],
    palette: [0x1e1b2e, 0x6c5ce7, 0xa29bfe, 0xffffff],
    paint: (x, y, t) => {
      const r = 18 + 14 * Math.sin((t / FRAMES) * Math.PI * 2);
      const d = dist(x, y);
      return d < r - 6 ? 1 : d < r ? 2 : d < r + 2 ? 3 : 0;
    },
  },
  {
    id: 'spinner',
    title: 'Loading',
    tags: ['wait', 'spinner', 'thinking'],
    palette: [0x101418, 0x22c55e, 0x14532d, 0x4ade80],
    paint: (x, y, t) => {
      const d = dist(x, y);
      if (d < 26 || d > 38) return 0;
      const angle = (Math.atan2(y - center, x - center) / (Math.PI * 2) + 1) % 1;
      const head = t / FRAMES;
      const behind = (head - angle + 1) % 1;
      return behind < 0.08 ? 3 : behind < 0.3 ? 1 : 2;
    },
  },
  {
    id: 'bounce',
    title: 'Bounce',
    tags: ['happy', 'jump', 'party'],
    palette: [0x0f172a, 0xf97316, 0xfbbf24, 0x334155],
    paint: (x, y, t) => {
      const phase = t / FRAMES;
      const by = 24 + 44 * (1 - Math.abs(Math.sin(phase * Math.PI)));
      if (y > 84) return 3;
      const d = dist(x, y, center, by);
      return d < 10 ? 2 : d < 14 ? 1 : 0;
    },
  },
  {
    id: 'wave',
    title: 'Hello wave',
    tags: ['hello', 'hi', 'bye', 'wave'],
    palette: [0x082f49, 0x38bdf8, 0x0ea5e9, 0xe0f2fe],
    paint: (x, y, t) => {
      const h = center + 16 * Math.sin((x / SIZE) * Math.PI * 4 + (t / FRAMES) * Math.PI * 2);
      return y > h + 10 ? 2 : y > h ? 1 : y > h - 2 ? 3 : 0;
    },
  },
  {
    id: 'heart',
    title: 'Love',
    tags: ['love', 'heart', 'thanks', 'like'],
    palette: [0x2a0a18, 0xf43f5e, 0xfb7185, 0xffe4e6],
    paint: (x, y, t) => {
      const s = 1 + 0.15 * Math.sin((t / FRAMES) * Math.PI * 2);
      const u = (x - center) / (30 * s);
      const v = -(y - center - 4) / (30 * s);
      const f = (u * u + v * v - 1) ** 3 - u * u * v * v * v;
      return f < -0.05 ? 1 : f < 0 ? 2 : 0;
    },
  },
  {
    id: 'blink',
    title: 'Blink',
    tags: ['look', 'eyes', 'what', 'thinking'],
    palette: [0xfde68a, 0x1f2937, 0xffffff, 0xf59e0b],
    paint: (x, y, t) => {
      const closed = t === 4 || t === 5;
      for (const ex of [34, 62]) {
        const d = dist(x, y, ex, 44);
        if (closed) {
          if (Math.abs(y - 44) < 2 && Math.abs(x - ex) < 9) return 1;
        } else if (d < 5) return 1;
        else if (d < 10) return 2;
      }
      if (y > 64 && y < 68 && x > 36 && x < 60) return 3;
      return 0;
    },
  },
  {
    id: 'rainbow',
    title: 'Party',
    tags: ['party', 'celebrate', 'yay', 'gg'],
    palette: [0xef4444, 0xf97316, 0xeab308, 0x22c55e, 0x3b82f6, 0x8b5cf6, 0xec4899, 0x000000],
    paint: (x, y, t) => Math.floor(((x + y) / 24 + t) % 7),
  },
  {
    id: 'thumbs',
    title: 'Nice',
    tags: ['ok', 'nice', 'good', 'gg', 'yes'],
    palette: [0x052e16, 0x86efac, 0x16a34a, 0xffffff],
    paint: (x, y, t) => {
      const lift = Math.round(4 * Math.sin((t / FRAMES) * Math.PI * 2));
      const yy = y + lift;
      if (x > 30 && x < 62 && yy > 46 && yy < 74) return yy < 50 || x < 34 ? 3 : 2;
      if (x > 46 && x < 58 && yy > 20 && yy <= 46) return 1;
      return 0;
    },
  },
];

function padPalette(colors: number[]): number[] {
  let size = 2;
  while (size < colors.length) size *= 2;
  return [...colors, ...Array<number>(size - colors.length).fill(0)];
}

function encode(gif: LocalGif): Buffer {
  const buf = Buffer.alloc(SIZE * SIZE * FRAMES + 4096);
  const writer = new GifWriter(buf, SIZE, SIZE, { palette: padPalette(gif.palette), loop: 0 });
  const pixels = new Array<number>(SIZE * SIZE);
  for (let t = 0; t < FRAMES; t++) {
    for (let y = 0; y < SIZE; y++) for (let x = 0; x < SIZE; x++) pixels[y * SIZE + x] = gif.paint(x, y, t);
    writer.addFrame(0, 0, SIZE, SIZE, pixels, { delay: 8 });
  }
  return Buffer.from(buf.subarray(0, writer.end()));
}

const encoded = new Map<string, Buffer>();

/** The bytes of a local GIF by id, or null. */
export function localGifBytes(id: string): Buffer | null {
  const gif = GIFS.find((g) => g.id === id);
  if (!gif) return null;
  let bytes = encoded.get(id);
  if (!bytes) {
    bytes = encode(gif);
    encoded.set(id, bytes);
  }
  return bytes;
}

/** The route (under the API prefix) that serves one local GIF. */
export const LOCAL_GIF_ROUTE = '/gifs/local/:file';

function toResult(gif: LocalGif): GifResult {
  const path = builtinMediaPath(`/gifs/local/${gif.id}.gif`);
  return { id: `local-${gif.id}`, url: path, previewUrl: path, title: gif.title, width: SIZE, height: SIZE };
}

/** The local set, in a fixed order, narrowed to titles and tags that contain `q` when given. */
export function localGifResults(q: string | undefined): GifResult[] {
  const needle = q?.trim().toLowerCase();
  const matching = needle
    ? GIFS.filter((g) => g.title.toLowerCase().includes(needle) || g.tags.some((tag) => tag.includes(needle)))
    : GIFS;
  return matching.map(toResult);
}
