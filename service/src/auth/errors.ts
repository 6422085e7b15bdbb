import { OTP_COOLDOWN, type AuthErrorCode } from '@kavrim/contract';
import { defineErrors, type ErrorEntries } from '../errors/catalogue.js';

/** The failures of sign-in, registration, codes and sessions. */
export const authErrors = defineErrors({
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
} satisfies ErrorEntries<AuthErrorCode>);
