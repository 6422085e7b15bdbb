import type { ApiErrorBody } from '@kavrim/contract';

/** A failure the client is meant to see: its status, text and machine code go out as they are. */
export class ApiError extends Error {
  constructor(
    readonly statusCode: number,
    readonly body: Omit<ApiErrorBody, 'statusCode'>,
  ) {
    super(Array.isArray(body.message) ? body.message.join('; ') : body.message);
    this.name = 'ApiError';
  }

  toBody(): ApiErrorBody {
    return { statusCode: this.statusCode, ...this.body };
  }
}

/** A 400 listing every field problem of a request ("VALIDATION_FAILED"). */
export function validationError(messages: string[]): ApiError {
  return new ApiError(400, { message: messages, code: 'VALIDATION_FAILED' });
}
