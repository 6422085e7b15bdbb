import type { ApiErrorBody } from '@kavrim/contract';

/** What the service answered, when it answered. */
export interface ApiErrorResponse {
  status: number;
  data: unknown;
}

/**
 * A failed call. `response` is present when the service answered (status and decoded body);
 * absent on a network failure or time-out.
 */
export class ApiRequestError extends Error {
  constructor(
    message: string,
    readonly response?: ApiErrorResponse,
    readonly timedOut = false,
  ) {
    super(message);
    this.name = 'ApiRequestError';
  }

  get status(): number | undefined {
    return this.response?.status;
  }

  /** The service's error body, when the answer had one. */
  get body(): Partial<ApiErrorBody> | undefined {
    const data = this.response?.data;
    return data && typeof data === 'object' ? (data as Partial<ApiErrorBody>) : undefined;
  }
}

export const GENERIC_ERROR_MESSAGE = 'Something went wrong';

/** The text to show for a failed call: the first of a list, the text itself, else a generic text. */
export function errorMessageOf(error: unknown): string {
  const data = error instanceof ApiRequestError ? error.response?.data : undefined;
  const message = data && typeof data === 'object' ? (data as { message?: unknown }).message : undefined;
  if (Array.isArray(message)) {
    const first: unknown = message[0];
    return typeof first === 'string' && first ? first : GENERIC_ERROR_MESSAGE;
  }
  if (typeof message === 'string' && message) return message;
  return GENERIC_ERROR_MESSAGE;
}
