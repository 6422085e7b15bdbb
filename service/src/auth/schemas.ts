import { z } from 'zod';
import { OTP_TYPES } from '@kavrim/contract';
import { fields } from '../http/validation.js';

const otpType = z.enum(OTP_TYPES as [string, ...string[]], { error: 'must be one of register, reset, change' });

export const loginBody = z.object({ email: fields.email, password: fields.loginPassword });

export const registerBody = z.object({
  email: fields.email,
  password: fields.newPassword,
  username: fields.username,
  kvkkConsent: z.boolean({ error: 'must be true or false' }),
  dataProcessingConsent: z.boolean({ error: 'must be true or false' }),
  verificationToken: fields.token.optional(),
  oauthToken: fields.token.optional(),
});

export const otpSendBody = z.object({
  email: fields.email,
  type: otpType,
  locale: z.string().max(16).optional(),
});

export const otpVerifyBody = z.object({ email: fields.email, code: fields.code, type: otpType });

export const resetPasswordBody = z.object({
  email: fields.email,
  verificationToken: fields.token,
  newPassword: fields.newPassword,
});

export const refreshBody = z.object({ refreshToken: fields.token });

export const changePasswordBody = z.object({
  code: fields.code,
  currentPassword: z.string({ error: 'must be a text' }).max(256).optional().default(''),
  newPassword: fields.newPassword,
});

export const completeSetupBody = z.object({
  username: fields.username.optional(),
  displayName: fields.displayName.optional(),
});

export const sessionParams = z.object({ id: z.string().min(1).max(64) });
