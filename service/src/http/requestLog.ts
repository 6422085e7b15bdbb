import type { FastifyServerOptions } from 'fastify';

/**
 * Logger options for the request log. Query strings can carry tokens (OAuth results, account
 * links) and bodies carry passwords and codes, so only the path is logged and bodies never are.
 */
export function loggerOptions(
  env: NodeJS.ProcessEnv = process.env,
  stream?: NodeJS.WritableStream,
): FastifyServerOptions['logger'] {
  if (env.KAVRIM_LOG === '0' && !stream) return false;
  return {
    ...(stream ? { stream } : {}),
    level: env.KAVRIM_LOG_LEVEL ?? 'info',
    redact: { paths: ['req.headers.authorization', 'req.headers.cookie'], censor: '[redacted]' },
    serializers: {
      req(req: { method: string; url: string; ip?: string }) {
        return { method: req.method, url: redactUrl(req.url), remoteAddress: req.ip };
      },
      res(res: { statusCode: number }) {
        return { statusCode: res.statusCode };
      },
    },
  };
}

/** The path of a URL with any query replaced by a marker. */
export function redactUrl(url: string): string {
  const at = url.indexOf('?');
  return at === -1 ? url : `${url.slice(0, at)}?[redacted]`;
}
