import type { OtpType } from '@kavrim/contract';
import { authApi, errorMessageOf } from '../../core/api';
import { checkCode, normalizeCode, type ValidationKey } from '../../core/auth';
import type { Digits } from './codeBoxes';

export type CodeCheck = { ok: true; verificationToken: string } | { ok: false; message: string };

/**
 * The code step of registration and password reset: a malformed code is refused here with its
 * validation text; a well-formed one is checked by the service, whose message is shown on refusal.
 */
export async function verifyCode(
  email: string,
  digits: Digits,
  type: OtpType,
  describe: (key: ValidationKey) => string,
): Promise<CodeCheck> {
  const code = digits.join('');
  const invalid = checkCode(code);
  if (invalid) return { ok: false, message: describe(invalid) };
  try {
    const answer = await authApi.verifyOtp({ email, code: normalizeCode(code), type });
    return { ok: true, verificationToken: answer.verificationToken };
  } catch (err) {
    return { ok: false, message: errorMessageOf(err) };
  }
}
