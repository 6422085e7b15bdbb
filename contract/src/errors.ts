import { COMMUNITY_ERROR_CODES } from './communities.js';
import { MESSAGING_ERROR_CODES } from './messaging.js';
import { DM_ERROR_CODES } from './directMessages.js';
import { NEON_ERROR_CODES } from './neon.js';
import { FRIEND_ERROR_CODES } from './friends.js';
import { BOARD_ERROR_CODES } from './boards.js';

/**
 * Every `code` an error body or realtime acknowledgement may carry. Each domain owns its list in its
 * own contract file; this union joins them, so the service's catalogue and the client's
 * `errors.<CODE>` texts are checked against one list.
 */
export const COMMON_ERROR_CODES = [
  'UNAUTHORIZED',
  'FORBIDDEN',
  'NOT_FOUND',
  'BAD_REQUEST',
  'VALIDATION_FAILED',
  'BODY_TOO_LARGE',
  'MALFORMED_BODY',
  'RATE_LIMITED',
  'HOST_NOT_ALLOWED',
  'INTERNAL',
] as const;

export const AUTH_ERROR_CODES = [
  'INVALID_CREDENTIALS',
  'INVALID_REFRESH_TOKEN',
  'EMAIL_TAKEN',
  'USERNAME_TAKEN',
  'OTP_COOLDOWN',
  'OTP_INVALID',
  'OTP_EXPIRED',
  'OTP_TOO_MANY_ATTEMPTS',
  'VERIFICATION_INVALID',
  'OAUTH_TOKEN_INVALID',
  'CONSENT_REQUIRED',
  'WRONG_PASSWORD',
  'NO_PASSWORD',
  'SESSION_NOT_FOUND',
] as const;

export const UPLOAD_ERROR_CODES = [
  'FILE_MISSING',
  'FILE_SIZE_LIMIT',
  'DAILY_LIMIT_EXCEEDED',
  'FILE_INCOMPLETE',
] as const;

export type CommonErrorCode = (typeof COMMON_ERROR_CODES)[number];
export type AuthErrorCode = (typeof AUTH_ERROR_CODES)[number];
export type UploadErrorCode = (typeof UPLOAD_ERROR_CODES)[number];

/** Add a domain's list here when the domain lands. */
export const ERROR_CODES = [
  ...COMMON_ERROR_CODES,
  ...AUTH_ERROR_CODES,
  ...UPLOAD_ERROR_CODES,
  ...COMMUNITY_ERROR_CODES,
  ...MESSAGING_ERROR_CODES,
  ...DM_ERROR_CODES,
  ...NEON_ERROR_CODES,
  ...FRIEND_ERROR_CODES,
  ...BOARD_ERROR_CODES,
] as const;
export type ErrorCode = (typeof ERROR_CODES)[number];

/**
 * The error body every failing REST call answers with. `message` is a list of texts for
 * validation failures ("VALIDATION_FAILED") and a single text otherwise; `code` is always there
 * and is what a client should react to, `message` being the fall-back text it may show.
 */
export interface ApiErrorBody {
  statusCode: number;
  message: string | string[];
  code: ErrorCode;
  current?: number;
  max?: number;
  /** "FILE_SIZE_LIMIT": the largest file accepted, in bytes. */
  maxSize?: number;
  /** "DAILY_LIMIT_EXCEEDED": the bytes one user may upload per day. */
  dailyLimit?: number;
  /** "SLOW_MODE_ACTIVE": seconds until the member may send again. */
  remainingSeconds?: number;
}
