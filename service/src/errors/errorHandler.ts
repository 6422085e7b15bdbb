import type { FastifyError, FastifyInstance } from 'fastify';
import type { ApiErrorBody } from '@kavrim/contract';
import { ApiError } from './ApiError.js';
import { apiError } from './catalogue.js';

/**
 * One error handler for the whole service: catalogued and client errors pass their text,
 * framework body errors become 400s with a clear text, and 5xx details stay in the log.
 */
export function installErrorHandler(app: FastifyInstance): void {
  app.setErrorHandler((err: FastifyError | ApiError | Error, req, reply) => {
    const body = toBody(err);
    if (body.statusCode >= 500) req.log.error({ err }, 'request failed');
    void reply.status(body.statusCode).send(body);
  });
}

function toBody(err: FastifyError | ApiError | Error): ApiErrorBody {
  if (err instanceof ApiError) return err.toBody();
  const code = 'code' in err ? err.code : undefined;
  switch (code) {
    case 'FST_ERR_CTP_BODY_TOO_LARGE':
      return apiError('BODY_TOO_LARGE').toBody();
    case 'FST_ERR_CTP_INVALID_JSON_BODY':
    case 'FST_ERR_CTP_EMPTY_JSON_BODY':
      return apiError('MALFORMED_BODY').toBody();
    case 'FST_REQ_FILE_TOO_LARGE':
    case 'FST_PARTS_LIMIT':
    case 'FST_FILES_LIMIT':
      return apiError('FILE_TOO_LARGE').toBody();
    case 'FST_INVALID_MULTIPART_CONTENT_TYPE':
      return apiError('FILE_MISSING').toBody();
  }
  if (err instanceof SyntaxError) return apiError('MALFORMED_BODY').toBody();
  const raw = 'statusCode' in err ? err.statusCode : undefined;
  const statusCode = raw && raw >= 400 && raw < 600 ? raw : 500;
  return { statusCode, message: statusCode >= 500 ? 'Internal server error' : err.message };
}
