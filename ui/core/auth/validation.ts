/**
 * Client-side checks of the sign-in forms. Each returns null when the value passes, else the
 * text key of its message (English defaults in `VALIDATION_DEFAULTS`).
 */
export const VALIDATION_DEFAULTS = {
  'validation.email': 'Invalid email address',
  'validation.passwordRequired': 'Password is required',
  'validation.password': 'Min 8 chars, 1 uppercase, 1 lowercase, 1 number',
  'validation.username': '3-32 chars, letters/numbers/underscores only',
  'validation.code': 'Enter 6-digit code',
  'validation.passwordMismatch': 'Passwords do not match',
} as const;

export type ValidationKey = keyof typeof VALIDATION_DEFAULTS;

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const USERNAME = /^[A-Za-z0-9_]{3,32}$/;

export function checkEmail(value: string): ValidationKey | null {
  return EMAIL.test(value) ? null : 'validation.email';
}

export function checkLoginPassword(value: string): ValidationKey | null {
  return value.length > 0 ? null : 'validation.passwordRequired';
}

/** At least 8 characters with a digit, an upper-case and a lower-case letter (the message names all three). */
export function checkNewPassword(value: string): ValidationKey | null {
  const ok = value.length >= 8 && /[0-9]/.test(value) && /[A-Z]/.test(value) && /[a-z]/.test(value);
  return ok ? null : 'validation.password';
}

export function checkUsername(value: string): ValidationKey | null {
  return USERNAME.test(value) ? null : 'validation.username';
}

/** The code as sent: every blank removed. */
export function normalizeCode(value: string): string {
  return value.replace(/\s+/g, '');
}

export function checkCode(value: string): ValidationKey | null {
  return normalizeCode(value).length === 6 ? null : 'validation.code';
}

export function checkRepeat(password: string, repeat: string): ValidationKey | null {
  return password === repeat ? null : 'validation.passwordMismatch';
}
