import type { SignedInUser } from './users.js';

export interface AuthTokens {
  accessToken: string;
  refreshToken: string;
}

/** Answer of sign-in and registration. */
export interface AuthResponse {
  tokens: AuthTokens;
  user: SignedInUser;
}

export interface LoginRequest {
  email: string;
  password: string;
}

export interface RegisterRequest {
  email: string;
  password: string;
  username: string;
  kvkkConsent: boolean;
  dataProcessingConsent: boolean;
  /** Proof of the e-mail (e-mail flow, and Steam registrations). */
  verificationToken?: string;
  /** One-time token of an OAuth identity that has no account yet. */
  oauthToken?: string;
}

/** What a one-time code is for. "change" guards a password change of a signed-in user. */
export type OtpType = 'register' | 'reset' | 'change';

export const OTP_TYPES: readonly OtpType[] = ['register', 'reset', 'change'];

/**
 * What a code the service sends may be for: the client's purposes, plus "oauth", the proof of an
 * address the local Google/Steam stand-in asks for on its own pages (never requested through the API).
 */
export type CodePurpose = OtpType | 'oauth';

/** Seconds before another code may be requested for the same address and purpose. */
export const OTP_RESEND_COOLDOWN_SECONDS = 60;

/** The `message` (and `code`) of a code request made during the resend cooldown. */
export const OTP_COOLDOWN = 'OTP_COOLDOWN';

export interface OtpSendRequest {
  email: string;
  type: OtpType;
  locale?: string;
}

export interface OtpVerifyRequest {
  email: string;
  code: string;
  type: OtpType;
}

export interface OtpVerifyResponse {
  verificationToken: string;
}

export interface ResetPasswordRequest {
  email: string;
  verificationToken: string;
  newPassword: string;
}

export interface RefreshRequest {
  refreshToken: string;
}

export interface RefreshResponse {
  tokens: AuthTokens;
}

export interface ChangePasswordRequest {
  code: string;
  currentPassword: string;
  newPassword: string;
}

/** One signed-in device, as `GET /auth/sessions` lists it. */
export interface SessionRecord {
  id: string;
  deviceInfo?: string;
  ipAddress?: string;
  lastUsedAt: string;
  /** True for the session the request itself belongs to. */
  current: boolean;
}

export interface CompleteSetupRequest {
  username?: string;
  displayName?: string;
}

/** OAuth providers with a sign-in start page. */
export type OAuthProvider = 'google' | 'steam';

/** A message of the development outbox (`GET /api/v1/dev/outbox?email=`). */
export interface OutboxMessage {
  id: string;
  to: string;
  subject: string;
  text: string;
  /** The one-time code the message carries. */
  code: string;
  type: CodePurpose;
  createdAt: string;
}
