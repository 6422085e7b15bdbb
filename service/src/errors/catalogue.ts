import { OTP_COOLDOWN } from '@kavrim/contract';
import { ApiError } from './ApiError.js';

/**
 * Every coded failure the service answers with, in one place so that texts the client
 * reacts to stay identical across routes.
 */
const entries = {
  // 401 means exactly "the access token is missing, expired or revoked": clients answer it with a
  // token refresh, so no other failure may use it (wrong passwords are 400s).
  UNAUTHORIZED: { status: 401, message: 'Unauthorized' },
  INVALID_CREDENTIALS: { status: 400, message: 'Invalid email or password' },
  INVALID_REFRESH_TOKEN: { status: 401, message: 'Invalid or expired refresh token' },
  EMAIL_TAKEN: { status: 409, message: 'Email is already registered' },
  USERNAME_TAKEN: { status: 409, message: 'Username is already taken' },
  OTP_COOLDOWN: { status: 429, message: OTP_COOLDOWN },
  OTP_INVALID: { status: 400, message: 'Invalid verification code' },
  OTP_EXPIRED: { status: 400, message: 'Verification code has expired' },
  OTP_TOO_MANY_ATTEMPTS: { status: 429, message: 'Too many attempts, request a new code' },
  VERIFICATION_INVALID: { status: 400, message: 'Invalid or expired verification token' },
  OAUTH_TOKEN_INVALID: { status: 400, message: 'Invalid or expired OAuth token' },
  CONSENT_REQUIRED: { status: 400, message: 'Both consents are required' },
  WRONG_PASSWORD: { status: 400, message: 'Current password is incorrect' },
  NO_PASSWORD: { status: 400, message: 'This account has no password' },
  SESSION_NOT_FOUND: { status: 404, message: 'Session not found' },
  FILE_MISSING: { status: 400, message: 'A file part named "file" is required' },
  FILE_TOO_LARGE: { status: 400, message: 'File is too large' },
  BODY_TOO_LARGE: { status: 400, message: 'Request body is too large' },
  MALFORMED_BODY: { status: 400, message: 'Request body is not valid JSON' },
  NOT_FOUND: { status: 404, message: 'Not found' },
} as const satisfies Record<string, { status: number; message: string }>;

export type ErrorCode = keyof typeof entries;

/** The catalogued error `code`, optionally with the numbers of a limit. */
export function apiError(code: ErrorCode, extra: { current?: number; max?: number; message?: string } = {}): ApiError {
  const entry = entries[code];
  return new ApiError(entry.status, { message: extra.message ?? entry.message, code, ...pickNumbers(extra) });
}

function pickNumbers(extra: { current?: number; max?: number }): { current?: number; max?: number } {
  const out: { current?: number; max?: number } = {};
  if (extra.current !== undefined) out.current = extra.current;
  if (extra.max !== undefined) out.max = extra.max;
  return out;
}
