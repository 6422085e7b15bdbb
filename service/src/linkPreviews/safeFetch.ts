import dns from 'node:dns';
import http from 'node:http';
import https from 'node:https';
import net from 'node:net';
import type { LookupFunction } from 'node:net';
import zlib from 'node:zlib';
import type { Readable } from 'node:stream';
import type { AddressFilter } from './addressFilter.js';

export interface ResolvedAddress {
  address: string;
  family: number;
}

/** Host name to every address it resolves to (the system resolver by default). */
export type Resolver = (hostname: string) => Promise<ResolvedAddress[]>;

export const systemResolver: Resolver = (hostname) => dns.promises.lookup(hostname, { all: true, verbatim: true });

export interface FetchLimits {
  /** The whole fetch, redirects included. */
  timeoutMs: number;
  /** Bytes of the (decoded) body read at most. */
  maxBytes: number;
  /** Redirects followed at most. */
  maxRedirects: number;
  /** What to do with a body past `maxBytes`: keep the part read (pages) or fail (images). */
  overflow: 'truncate' | 'fail';
}

export interface FetchedResource {
  /** The address after redirects. */
  url: string;
  contentType: string;
  body: Buffer;
}

/** Why a fetch gave nothing; the route answers every such case the same way. */
export class FetchRefused extends Error {}

const REDIRECTS = new Set([301, 302, 303, 307, 308]);

/**
 * GET of an outside http(s) resource for the service's own use, within a time limit, a size
 * limit and a few redirects. Every address is checked by the filter after DNS resolution, at the
 * moment of connecting (so a name cannot resolve one way for the check and another for the
 * connection), and again for every redirect target. Nothing internal is ever contacted.
 */
export class SafeFetcher {
  constructor(
    private readonly filter: AddressFilter,
    private readonly resolve: Resolver = systemResolver,
    private readonly userAgent = 'KavrimLinkPreview/1.0',
  ) {}

  async get(rawUrl: string, limits: FetchLimits, accept: string): Promise<FetchedResource> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), limits.timeoutMs);
    try {
      let url = new URL(rawUrl);
      for (let hop = 0; ; hop += 1) {
        const answer = await this.request(url, accept, controller.signal);
        const location = answer.headers.location;
        if (REDIRECTS.has(answer.statusCode ?? 0) && location) {
          answer.resume();
          if (hop >= limits.maxRedirects) throw new FetchRefused('too many redirects');
          url = new URL(location, url);
          continue;
        }
        if ((answer.statusCode ?? 0) < 200 || (answer.statusCode ?? 0) >= 300) {
          answer.resume();
          throw new FetchRefused(`status ${answer.statusCode}`);
        }
        const body = await readBody(answer, limits, controller.signal);
        return { url: url.href, contentType: String(answer.headers['content-type'] ?? ''), body };
      }
    } catch (err) {
      if (controller.signal.aborted) throw new FetchRefused('time limit');
      throw err instanceof FetchRefused ? err : new FetchRefused(err instanceof Error ? err.message : 'failed');
    } finally {
      clearTimeout(timer);
    }
  }

  private async request(url: URL, accept: string, signal: AbortSignal): Promise<http.IncomingMessage> {
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new FetchRefused('scheme');
    if (url.username || url.password) throw new FetchRefused('credentials in address');
    const port = Number(url.port) || (url.protocol === 'https:' ? 443 : 80);
    const host = url.hostname.replace(/^\[|\]$/g, '');
    // An address written in the URL is never looked up: check it here.
    if (net.isIP(host) && !this.filter.permits(host, port)) throw new FetchRefused('internal address');
    const lookup = this.checkedLookup(port);
    const client = url.protocol === 'https:' ? https : http;
    return new Promise((resolve, reject) => {
      const req = client.request(
        url,
        {
          method: 'GET',
          lookup,
          signal,
          agent: false,
          headers: { accept, 'accept-encoding': 'gzip, deflate, br', 'user-agent': this.userAgent },
        },
        resolve,
      );
      req.on('error', reject);
      req.end();
    });
  }

  /** The resolver behind the connection: refuses the name when any of its addresses is internal. */
  private checkedLookup(port: number): LookupFunction {
    return (hostname, options, callback) => {
      this.resolve(hostname).then(
        (addresses) => {
          if (addresses.length === 0 || addresses.some((a) => !this.filter.permits(a.address, port))) {
            callback(new FetchRefused('internal address'), '', 4);
            return;
          }
          if (options.all) callback(null, addresses as never);
          else callback(null, addresses[0]!.address, addresses[0]!.family);
        },
        (err: NodeJS.ErrnoException) => callback(err, '', 4),
      );
    };
  }
}

function decoded(answer: http.IncomingMessage): Readable {
  switch (String(answer.headers['content-encoding'] ?? '').toLowerCase()) {
    case 'gzip':
    case 'x-gzip':
      return answer.pipe(zlib.createGunzip());
    case 'deflate':
      return answer.pipe(zlib.createInflate());
    case 'br':
      return answer.pipe(zlib.createBrotliDecompress());
    default:
      return answer;
  }
}

/** Reads the decoded body up to the limit; stops the transfer as soon as it is reached. */
async function readBody(answer: http.IncomingMessage, limits: FetchLimits, signal: AbortSignal): Promise<Buffer> {
  const declared = Number(answer.headers['content-length']);
  if (limits.overflow === 'fail' && Number.isFinite(declared) && declared > limits.maxBytes) {
    answer.destroy();
    throw new FetchRefused('too large');
  }
  const stream = decoded(answer);
  if (stream !== answer) answer.on('error', (err) => stream.destroy(err));
  const onAbort = () => stream.destroy(new FetchRefused('time limit'));
  signal.addEventListener('abort', onAbort, { once: true });
  const chunks: Buffer[] = [];
  let size = 0;
  try {
    for await (const chunk of stream) {
      if (signal.aborted) throw new FetchRefused('time limit');
      const piece = chunk as Buffer;
      if (size + piece.length > limits.maxBytes) {
        if (limits.overflow === 'fail') throw new FetchRefused('too large');
        chunks.push(piece.subarray(0, limits.maxBytes - size));
        size = limits.maxBytes;
        break;
      }
      chunks.push(piece);
      size += piece.length;
    }
  } finally {
    signal.removeEventListener('abort', onAbort);
    answer.destroy();
    stream.destroy();
  }
  return Buffer.concat(chunks, size);
}
