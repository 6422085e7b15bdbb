import type { ApiErrorBody, CommonErrorCode, ErrorCode } from '@kavrim/contract';
import { ApiError } from './ApiError.js';

/** What a code answers with: its HTTP status and the fall-back text clients may show. */
export interface ErrorEntry {
  status: number;
  message: string;
}

/** The entries of a set of codes; write a domain's as `{...} satisfies ErrorEntries<XErrorCode>`. */
export type ErrorEntries<C extends ErrorCode> = Readonly<Record<C, ErrorEntry>>;

const catalogue = new Map<ErrorCode, ErrorEntry>();

/**
 * Adds a domain's entries to the one catalogue `apiError` reads. Each domain keeps its entries
 * next to its routes (`auth/errors.ts`, `uploads/errors.ts`, ...) over the code list it owns in
 * the contract, and its routes import that file, so the entries exist before any route answers.
 * A code defined twice with different texts is a programming error and stops the service.
 */
export function defineErrors<C extends ErrorCode>(entries: ErrorEntries<C>): ErrorEntries<C> {
  for (const [code, entry] of Object.entries(entries) as [C, ErrorEntry][]) {
    const known = catalogue.get(code);
    if (known && (known.status !== entry.status || known.message !== entry.message)) {
      throw new Error(`The error code ${code} is defined twice`);
    }
    catalogue.set(code, entry);
  }
  return entries;
}

/** Codes every domain may answer with. */
export const commonErrors = defineErrors({
  // 401 means exactly "the access token is missing, expired or revoked": clients answer it with a
  // token refresh, so no other failure may use it (wrong passwords are 400s).
  UNAUTHORIZED: { status: 401, message: 'Unauthorized' },
  FORBIDDEN: { status: 403, message: 'Forbidden' },
  NOT_FOUND: { status: 404, message: 'Not found' },
  BAD_REQUEST: { status: 400, message: 'Bad request' },
  // Validation answers list every problem in `message`; this text stands in only when there is none.
  VALIDATION_FAILED: { status: 400, message: 'Invalid request' },
  BODY_TOO_LARGE: { status: 400, message: 'Request body is too large' },
  MALFORMED_BODY: { status: 400, message: 'Request body is not valid JSON' },
  RATE_LIMITED: { status: 429, message: 'Too many requests, try again later' },
  // 421 Misdirected Request: the Host header names a site this service does not serve.
  HOST_NOT_ALLOWED: { status: 421, message: 'This host name is not served here' },
  INTERNAL: { status: 500, message: 'Internal server error' },
} satisfies ErrorEntries<CommonErrorCode>);

/** The entry of a code, or undefined when no domain has defined it. */
export function errorEntryOf(code: ErrorCode): ErrorEntry | undefined {
  return catalogue.get(code);
}

/** Numbers an error body may carry beside its text (limits, waits). */
type ErrorNumbers = Pick<ApiErrorBody, 'current' | 'max' | 'maxSize' | 'dailyLimit' | 'remainingSeconds'>;
const NUMBER_FIELDS = ['current', 'max', 'maxSize', 'dailyLimit', 'remainingSeconds'] as const;

/** The catalogued error `code`, optionally with the numbers of a limit or a more precise text. */
export function apiError(code: ErrorCode, extra: ErrorNumbers & { message?: string } = {}): ApiError {
  const entry = catalogue.get(code);
  // A code without an entry is a programming error: the error handler turns it into a 500.
  if (!entry) throw new Error(`The error code ${code} has no catalogue entry`);
  return new ApiError(entry.status, { message: extra.message ?? entry.message, code, ...pickNumbers(extra) });
}

function pickNumbers(extra: ErrorNumbers): ErrorNumbers {
  const out: ErrorNumbers = {};
  for (const field of NUMBER_FIELDS) if (extra[field] !== undefined) out[field] = extra[field];
  return out;
}
