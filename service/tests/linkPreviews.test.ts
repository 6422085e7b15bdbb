import http from 'node:http';
import type { AddressInfo } from 'node:net';
import zlib from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { AddressFilter, isPublicAddress } from '../src/linkPreviews/addressFilter.js';
import { ExpiringCache } from '../src/linkPreviews/cache.js';
import { summarizePage } from '../src/linkPreviews/extract.js';
import { FetchRefused, SafeFetcher, type FetchLimits, type Resolver } from '../src/linkPreviews/safeFetch.js';
import { startTestService, type TestService } from './harness.js';
import { call } from './support/http.js';
import { createUser, type CreatedUser } from './support/users.js';

// A small web site on loopback, served by the test itself; it counts what it is asked.
type Handler = (req: http.IncomingMessage, res: http.ServerResponse) => void;
interface Site {
  port: number;
  origin: string;
  hits: Map<string, number>;
  close(): Promise<void>;
}

const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
const PAGE = `<!doctype html><html><head><title>Plain title</title>
<meta property="og:title" content="  Kavrim   news ">
<meta property="og:description" content="All about &quot;games&quot;">
<meta property="og:image" content="/cover.png"><meta property="og:site_name" content="Kavrim Blog">
<link rel="shortcut icon" href="/icon.png"></head><body>hi</body></html>`;

async function startSite(routes: Record<string, Handler>): Promise<Site> {
  const hits = new Map<string, number>();
  const server = http.createServer((req, res) => {
    const path = (req.url ?? '/').split('?')[0]!;
    hits.set(path, (hits.get(path) ?? 0) + 1);
    const route = routes[path];
    if (route) route(req, res);
    else res.writeHead(404).end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    hits,
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

const html =
  (body: string): Handler =>
  (_req, res) =>
    res.writeHead(200, { 'content-type': 'text/html' }).end(body);
const redirect =
  (to: () => string): Handler =>
  (_req, res) =>
    res.writeHead(302, { location: to() }).end();

let site: Site;
let other: Site;
const pageLimits: FetchLimits = { timeoutMs: 2000, maxBytes: 64 * 1024, maxRedirects: 3, overflow: 'truncate' };

beforeAll(async () => {
  other = await startSite({ '/': html('<title>internal</title>') });
  site = await startSite({
    '/page': html(PAGE),
    '/bare': html('<html><body>no head at all</body></html>'),
    '/cover.png': (_req, res) => res.writeHead(200, { 'content-type': 'image/png' }).end(PNG),
    '/icon.svg': (_req, res) => res.writeHead(200, { 'content-type': 'image/svg+xml' }).end('<svg/>'),
    '/gzip': (_req, res) =>
      res.writeHead(200, { 'content-type': 'text/html', 'content-encoding': 'gzip' }).end(zlib.gzipSync(PAGE)),
    '/r1': redirect(() => `${site.origin}/r2`),
    '/r2': redirect(() => `${site.origin}/r3`),
    '/r3': redirect(() => `/page`),
    '/r0': redirect(() => `${site.origin}/r1`),
    '/to-other': redirect(() => `http://rebound.example:${other.port}/`),
    '/to-metadata': redirect(() => 'http://169.254.169.254/latest/meta-data/'),
    '/to-file': redirect(() => 'file:///etc/passwd'),
    '/slow': (_req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.write('<html><head>');
    },
    '/huge': (req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      const chunk = Buffer.alloc(64 * 1024, 'a');
      let sent = 0;
      const pump = () => {
        while (sent < 64 * 1024 * 1024 && !res.destroyed) {
          sent += chunk.length;
          if (!res.write(chunk)) return void res.once('drain', pump);
        }
        res.end();
      };
      req.socket.on('close', () => res.destroy());
      pump();
    },
  });
});

afterAll(async () => {
  await site.close();
  await other.close();
});

// Names resolve through this table instead of DNS: a public-looking name can point anywhere.
const names: Record<string, string[]> = {
  'rebound.example': ['127.0.0.1'],
  'mixed.example': ['93.184.216.34', '10.0.0.5'],
  'site.example': ['127.0.0.1'],
};
const resolver: Resolver = async (hostname) => {
  const list = names[hostname];
  if (!list) throw Object.assign(new Error(`ENOTFOUND ${hostname}`), { code: 'ENOTFOUND' });
  return list.map((address) => ({ address, family: address.includes(':') ? 6 : 4 }));
};

/** Only the test site's own port passes the filter. */
const fetcher = () => new SafeFetcher(new AddressFilter([`127.0.0.1:${site.port}`]), resolver);

describe('address filter', () => {
  it.each([
    ['8.8.8.8', true],
    ['93.184.216.34', true],
    ['2606:4700:4700::1111', true],
    ['127.0.0.1', false],
    ['127.9.9.9', false],
    ['10.0.0.1', false],
    ['172.16.5.4', false],
    ['192.168.1.1', false],
    ['169.254.169.254', false],
    ['100.64.0.1', false],
    ['0.0.0.0', false],
    ['255.255.255.255', false],
    ['224.0.0.1', false],
    ['::1', false],
    ['::', false],
    ['::ffff:127.0.0.1', false],
    ['::ffff:8.8.8.8', true],
    ['fe80::1', false],
    ['fd12:3456::1', false],
    ['64:ff9b::7f00:1', false],
    ['2002:7f00:1::', false],
    ['not an address', false],
  ])('%s is public: %s', (address, expected) => {
    expect(isPublicAddress(address)).toBe(expected);
  });

  it('lets through only the exact address and port a test names', () => {
    const filter = new AddressFilter(['127.0.0.1:8080', '[::1]:9090']);
    expect([filter.permits('127.0.0.1', 8080), filter.permits('::1', 9090)]).toEqual([true, true]);
    expect([filter.permits('127.0.0.1', 8081), filter.permits('127.0.0.2', 8080), filter.permits('::1', 80)]).toEqual([
      false,
      false,
      false,
    ]);
    expect(new AddressFilter().permits('127.0.0.1', 8080)).toBe(false);
  });
});

describe('fetcher', () => {
  it.each([
    ['loopback written out', () => `http://127.0.0.1:${other.port}/`],
    ['loopback in IPv6', () => `http://[::1]:${other.port}/`],
    ['IPv4 mapped in IPv6', () => `http://[::ffff:127.0.0.1]:${other.port}/`],
    ['loopback in hexadecimal', () => `http://0x7f000001:${other.port}/`],
    ['a public name resolving to loopback', () => `http://rebound.example:${other.port}/`],
    ['a name with one private address among public ones', () => 'http://mixed.example/'],
    ['the cloud metadata address', () => 'http://169.254.169.254/latest/meta-data/'],
    ['a private network address', () => 'http://192.168.0.1/'],
    ['the unspecified address', () => `http://0.0.0.0:${other.port}/`],
    ['a redirect to a name resolving to loopback', () => `${site.origin}/to-other`],
    ['a redirect to the metadata address', () => `${site.origin}/to-metadata`],
    ['a redirect to a file', () => `${site.origin}/to-file`],
    ['an address with credentials', () => `http://user:pw@127.0.0.1:${site.port}/page`],
    ['an unknown name', () => 'http://nowhere.example/'],
  ])('refuses %s without contacting it', async (_name, url) => {
    const before = other.hits.get('/') ?? 0;
    await expect(fetcher().get(url(), pageLimits, 'text/html')).rejects.toBeInstanceOf(FetchRefused);
    expect(other.hits.get('/') ?? 0).toBe(before);
  });

  it('follows three redirects (relative ones too) and refuses a fourth', async () => {
    const page = await fetcher().get(`${site.origin}/r1`, pageLimits, 'text/html');
    expect(page.url).toBe(`${site.origin}/page`);
    expect(page.body.toString()).toContain('og:title');
    await expect(fetcher().get(`${site.origin}/r0`, pageLimits, 'text/html')).rejects.toThrow('too many redirects');
  });

  it('reaches an allowed site through a name as well, and decodes a compressed page', async () => {
    const page = await fetcher().get(`http://site.example:${site.port}/gzip`, pageLimits, 'text/html');
    expect(page.body.toString()).toBe(PAGE);
  });

  it('gives up on a page that never ends within the time limit', async () => {
    await expect(fetcher().get(`${site.origin}/slow`, { ...pageLimits, timeoutMs: 200 }, 'text/html')).rejects.toThrow(
      'time limit',
    );
  });

  it('reads a huge page only up to the size limit, or refuses it when it must be whole', async () => {
    const page = await fetcher().get(`${site.origin}/huge`, pageLimits, 'text/html');
    expect(page.body.length).toBe(pageLimits.maxBytes);
    await expect(fetcher().get(`${site.origin}/huge`, { ...pageLimits, overflow: 'fail' }, '*/*')).rejects.toThrow(
      'too large',
    );
  });
});

describe('page summary', () => {
  it('prefers Open Graph fields, tidies texts and makes addresses absolute', () => {
    expect(summarizePage(PAGE, 'https://blog.example/post/1')).toEqual({
      title: 'Kavrim news',
      description: 'All about "games"',
      image: 'https://blog.example/cover.png',
      favicon: 'https://blog.example/icon.png',
      siteName: 'Kavrim Blog',
    });
  });

  it.each([
    ['<title>Only</title>', { title: 'Only', description: null, image: null }],
    [
      '<meta name="description" content="d"><meta property="og:image" content="javascript:alert(1)">',
      {
        title: null,
        description: 'd',
        image: null,
      },
    ],
    ['<div>'.repeat(20000), { title: null, description: null, image: null }],
  ])('reads %#', (page, expected) => {
    expect(summarizePage(page, 'https://x.example/')).toMatchObject({
      ...expected,
      favicon: 'https://x.example/favicon.ico',
    });
  });
});

describe('cache', () => {
  it('forgets entries after their time and the least recently used beyond its size', () => {
    let now = 0;
    const cache = new ExpiringCache<number>(2, () => now);
    cache.set('a', 1, 100);
    cache.set('b', 2, 100);
    expect(cache.get('a')).toBe(1);
    cache.set('c', 3, 100);
    expect([cache.get('a'), cache.get('b'), cache.get('c')]).toEqual([1, undefined, 3]);
    now = 100;
    expect(cache.get('a')).toBeUndefined();
  });
});

describe('link preview endpoints', () => {
  let svc: TestService;
  let user: CreatedUser;

  beforeAll(async () => {
    svc = await startTestService({ linkPreviewAllowedTargets: [`127.0.0.1:${site.port}`] });
    user = await createUser(svc.url);
  });
  afterAll(async () => {
    await svc.close();
  });

  const preview = (url: string, token?: string) =>
    call(svc.url, 'GET', `/channels/link-preview?url=${encodeURIComponent(url)}`, { token });
  const media = (path: string) => fetch(`${svc.url}/${path.replace(/^media\//, '')}`);

  it('refuses strangers', async () => {
    const res = await preview(`${site.origin}/page`);
    expect(res.status).toBe(401);
  });

  it.each([
    ['no address', '/channels/link-preview'],
    ['a script address', `/channels/link-preview?url=${encodeURIComponent('javascript:alert(1)')}`],
    ['not an address', '/channels/link-preview?url=hello'],
    ['a very long address', `/channels/link-preview?url=https://a.example/${'a'.repeat(3000)}`],
  ])('answers 400 for %s', async (_name, path) => {
    const res = await call(svc.url, 'GET', path, { token: user.accessToken });
    expect(res.status).toBe(400);
    expect(res.body.message).toEqual([expect.stringMatching(/^url /)]);
  });

  it('answers the page summary once per address, with images through the service', async () => {
    const url = `${site.origin}/page`;
    const pageHits = site.hits.get('/page') ?? 0;
    const first = await preview(url, user.accessToken);
    expect(first.status).toBe(200);
    expect(first.body).toMatchObject({
      url,
      title: 'Kavrim news',
      description: 'All about "games"',
      siteName: 'Kavrim Blog',
    });
    expect(first.body.image).toMatch(/^media\/api\/v1\/link-previews\/image\?url=/);
    const again = await preview(url, user.accessToken);
    expect(again.body).toEqual(first.body);
    expect(site.hits.get('/page')).toBe(pageHits + 1);

    const image = await media(first.body.image);
    expect(image.status).toBe(200);
    expect(image.headers.get('content-type')).toBe('image/png');
    expect(image.headers.get('x-content-type-options')).toBe('nosniff');
    expect(Buffer.from(await image.arrayBuffer())).toEqual(PNG);
    await media(first.body.image);
    expect(site.hits.get('/cover.png')).toBe(1);
  });

  it('serves only image addresses it signed, and only raster images', async () => {
    const { body } = await preview(`${site.origin}/page`, user.accessToken);
    const tampered = (body.image as string).replace('cover.png', 'icon.svg');
    expect((await media(tampered)).status).toBe(403);
    const unsigned = await call(
      svc.url,
      'GET',
      `/link-previews/image?url=${encodeURIComponent(`${site.origin}/cover.png`)}&sig=x`,
    );
    expect(unsigned.status).toBe(403);
    expect((await call(svc.url, 'GET', '/link-previews/image')).status).toBe(400);
  });

  it('answers an empty preview for internal targets, pages without a summary and dead links', async () => {
    const empty = { title: null, description: null, image: null, favicon: null, siteName: null };
    for (const url of [`http://127.0.0.1:${other.port}/`, `${site.origin}/bare`, `${site.origin}/missing`]) {
      const res = await preview(url, user.accessToken);
      expect(res.status).toBe(200);
      expect(res.body).toEqual({ url, ...empty });
    }
    expect(other.hits.get('/') ?? 0).toBe(0);
  });
});
