import type { FastifyError, FastifyInstance } from 'fastify';
import type { ApiErrorBody, ErrorCode } from '@kavrim/contract';
import { ApiError } from './ApiError.js';
import { apiError, errorEntryOf } from './catalogue.js';

/** Framework failures that have a catalogued code of their own. */
const FRAMEWORK_CODES: Record<string, ErrorCode> = {
  FST_ERR_CTP_BODY_TOO_LARGE: 'BODY_TOO_LARGE',
  FST_ERR_CTP_INVALID_JSON_BODY: 'MALFORMED_BODY',
  FST_ERR_CTP_EMPTY_JSON_BODY: 'MALFORMED_BODY',
};

/**
 * One error handler for the whole service: catalogued and client errors pass their text and code,
 * framework body errors become 400s with a clear text, and 5xx details stay in the log. Every
 * answer carries a `code`.
 */
export function installErrorHandler(app: FastifyInstance): void {
  app.setErrorHandler((err: FastifyError | ApiError | Error, req, reply) => {
    const body = toBody(err);
    if (body.statusCode >= 500) req.log.error({ err }, 'request failed');
    void reply.status(body.statusCode).send(body);
  });
}

/** The body of any failure; exported for the few answers made outside the handler (unknown routes). */
export function toBody(err: FastifyError | ApiError | Error): ApiErrorBody {
  if (err instanceof ApiError) return err.toBody();
  const frameworkCode = 'code' in err && typeof err.code === 'string' ? FRAMEWORK_CODES[err.code] : undefined;
  if (frameworkCode) return apiError(frameworkCode).toBody();
  if (err instanceof SyntaxError) return apiError('MALFORMED_BODY').toBody();
  const raw = 'statusCode' in err ? err.statusCode : undefined;
  const statusCode = raw && raw >= 400 && raw < 600 ? raw : 500;
  if (statusCode >= 500) return { statusCode, message: errorEntryOf('INTERNAL')!.message, code: 'INTERNAL' };
  return { statusCode, message: err.message, code: codeOfStatus(statusCode) };
}

function codeOfStatus(status: number): ErrorCode {
  switch (status) {
    case 401:
      return 'UNAUTHORIZED';
    case 403:
      return 'FORBIDDEN';
    case 404:
      return 'NOT_FOUND';
    case 413:
      return 'BODY_TOO_LARGE';
    case 429:
      return 'RATE_LIMITED';
    default:
      return 'BAD_REQUEST';
  }
}
