import type {
  AuthResponse,
  ChangePasswordRequest,
  CompleteSetupRequest,
  CurrentUser,
  LoginRequest,
  OtpSendRequest,
  OtpVerifyRequest,
  OtpVerifyResponse,
  RegisterRequest,
  ResetPasswordRequest,
  SessionRecord,
} from '@kavrim/contract';
import { apiClient } from './client';

/** The authentication endpoints, one operation each, completing with the answer's body. */
export const authApi = {
  login: async (body: LoginRequest) => (await apiClient().post<AuthResponse>('/auth/login', body)).data,
  register: async (body: RegisterRequest) => (await apiClient().post<AuthResponse>('/auth/register', body)).data,
  sendOtp: async (body: OtpSendRequest) => {
    await apiClient().post('/auth/otp/send', body);
  },
  verifyOtp: async (body: OtpVerifyRequest) =>
    (await apiClient().post<OtpVerifyResponse>('/auth/otp/verify', body)).data,
  resetPassword: async (body: ResetPasswordRequest) => {
    await apiClient().post('/auth/reset-password', body);
  },
  logout: async () => {
    await apiClient().post('/auth/logout');
  },
  me: async () => (await apiClient().get<CurrentUser>('/auth/me')).data,
  changePassword: async (body: ChangePasswordRequest) => {
    await apiClient().post('/auth/change-password', body);
  },
  sessions: async () => (await apiClient().get<SessionRecord[]>('/auth/sessions')).data,
  revokeSession: async (id: string) => {
    await apiClient().delete(`/auth/sessions/${encodeURIComponent(id)}`);
  },
  revokeOtherSessions: async () => {
    await apiClient().delete('/auth/sessions');
  },
  completeSetup: async (body: CompleteSetupRequest) =>
    (await apiClient().post<CurrentUser>('/auth/complete-setup', body)).data,
};

/** Start addresses of browser sign-in; opened, never fetched. */
export function oauthStartUrl(provider: 'google' | 'steam', source: 'desktop' | 'web'): string {
  const path = provider === 'google' ? '/auth/google/start' : '/auth/steam';
  return apiClient().urlOf(path, { source });
}
