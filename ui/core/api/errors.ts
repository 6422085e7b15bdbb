import { ERROR_CODES, type ApiErrorBody, type ErrorCode } from '@kavrim/contract';
import { i18n, t } from '../i18n';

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

/** The error body's `code` when the service sent one this client knows. */
export function errorCodeOf(error: unknown): ErrorCode | null {
  const code = error instanceof ApiRequestError ? error.body?.code : undefined;
  return typeof code === 'string' && (ERROR_CODES as readonly string[]).includes(code) ? code : null;
}

/** The service's own text: the first of a list, the text itself, or null when it gave none. */
export function serviceMessageOf(error: unknown): string | null {
  const message = error instanceof ApiRequestError ? error.body?.message : undefined;
  const first: unknown = Array.isArray(message) ? message[0] : message;
  return typeof first === 'string' && first ? first : null;
}

/**
 * The text to show for a failed call, in the user's language: "errors.<CODE>" when the service sent
 * a code with a text, else the service's own message, else "common.error".
 */
export function errorMessageOf(error: unknown): string {
  const code = errorCodeOf(error);
  if (code && i18n.exists(`errors.${code}`)) return t(`errors.${code}`);
  // Before the texts are loaded (unit tests of other modules) the English text stands in.
  return serviceMessageOf(error) ?? (t('common.error', GENERIC_ERROR_MESSAGE) || GENERIC_ERROR_MESSAGE);
}
